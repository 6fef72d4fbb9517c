// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// One daily update of a store holding 30 days under the program's agent: the
// file's bytes are decoded, the day added and the record encoded again.
#include <benchmark/benchmark.h>

#include "firebase_app/heartbeat_update.h"
#include "firebase_app/heartbeat_update_cases.h"

namespace {

using namespace firebase::heartbeat;

void BM_DailyUpdateOfThirtyDays(benchmark::State& state) {
  const std::vector<uint8_t> file = EncodeHeartbeatRecord(
      test::Record("2024-03-06", {{test::kProgramAgent, test::DaysUpTo("2024-03-06", 30)}}));
  for (auto _ : state) {
    HeartbeatRecord record = DecodeHeartbeatRecord(file.data(), file.size());
    AddHeartbeat(test::kProgramAgent, test::kToday, &record);
    std::vector<uint8_t> written = EncodeHeartbeatRecord(record);
    benchmark::DoNotOptimize(written.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_DailyUpdateOfThirtyDays);

}  // namespace

BENCHMARK_MAIN();
