// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Speed and allocations of the bridge codec on its two largest messages: the
// initializeApp request (and its reply) and the initializeCore reply listing
// 1,000 apps. Three paths each:
//   tree_to_bytes    encoding a value tree that holds the records
//   bytes_to_tree    decoding the message back into a value tree
//   records_to_bytes the reply as the bridge sends it once the call has its
//                    result: the result moved out of its outcome into a value
//                    (the record or the list of records, not a copy), wrapped
//                    in the success envelope, and encoded
// and, beside bytes_to_tree, the heap traffic of that decode alone
// (BytesToTreeHeapAlone): its floor with this allocator and these value types.
// bytes_to_tree is also measured against that floor in its own rounds
// (x_floor_median, beside x_floor_goal).
// Every figure is a ratio to a copy of the same bytes: memcpy of the message's
// size between two buffers kept for the whole run (a copy into a new buffer
// would time the allocator's state, page faults included, more than the copy).
// The codec and the copy are measured in rounds that alternate a batch of each,
// so both see the same machine state, and timed by the thread's own processor
// time, so that other processes on a busy machine count less; the minimum and
// the median ratio over the rounds are printed (x_copy_min, x_copy_median)
// beside the goal, with the heap blocks one message costs (allocs_per_msg).
// The blocks are counted by the allocation meter's operator new
// (tests/support/allocation_meter.h), which counts only while a meter lives,
// in one run of its own; the timed runs pay a load and a branch or two per
// allocation and per free (the meter and the heap recorder of HeapAlone), so
// the allocator is timed as the bridge has it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "firebase_core/messages.h"
#include "tests/support/allocation_meter.h"

namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using firebase_core_windows::ErrorOr;
using firebase_core_windows::WrapResult;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;
using keldan::test::AllocationMeter;
using keldan::test::HeapEvent;
using keldan::test::HeapRecorder;

constexpr int kApps = 1000;
constexpr int kRounds = 30;
// Each batch runs long enough for the clock's resolution not to matter.
constexpr double kBatchSeconds = 0.002;

// Goals for the ratio to a copy, per path.
constexpr double kTreeToBytesGoal = 16;
// Bytes to tree: at most 60x the copy, or at most kBytesToTreeFloorGoal times
// its own heap traffic alone, whichever is larger.
constexpr double kBytesToTreeGoal = 60;
constexpr double kBytesToTreeFloorGoal = 1.3;
constexpr double kRecordsToBytesGoal = 30;

CoreFirebaseOptions AppOptions(int index) {
  CoreFirebaseOptions options;
  options.api_key = "AIzaSyD-benchmark-api-key-" + std::to_string(index);
  options.app_id = "1:123456789012:android:" + std::to_string(index) + "abcdef0123456789";
  options.messaging_sender_id = "123456789012";
  options.project_id = "keldan-benchmark-project";
  options.database_url = "https://keldan-benchmark-project.example/db";
  options.storage_bucket = "keldan-benchmark-project.appspot.example";
  return options;
}

CoreInitializeResponse AppResponse(int index) {
  CoreInitializeResponse response;
  response.name = "app-" + std::to_string(index);
  response.options = AppOptions(index);
  return response;
}

EncodableValue InitializeAppRequest() {
  return EncodableValue(
      EncodableList{EncodableValue("app-0"), EncodableValue(CustomEncodableValue(AppOptions(0)))});
}

// What initializeCore hands to its result callback: one response per app.
EncodableList AppResponses() {
  EncodableList apps;
  apps.reserve(kApps);
  for (int i = 0; i < kApps; ++i) apps.emplace_back(CustomEncodableValue(AppResponse(i)));
  return apps;
}

EncodableValue InitializeCoreReply() { return WrapResult(EncodableValue(AppResponses())); }

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds per run of work, averaged over a batch of runs.
double SecondsPerRun(const std::function<void()>& work, size_t runs) {
  double start = ThreadSeconds();
  for (size_t i = 0; i < runs; ++i) work();
  return (ThreadSeconds() - start) / static_cast<double>(runs);
}

// How many runs of work fill one batch.
size_t BatchRuns(const std::function<void()>& work) {
  double once = std::max(SecondsPerRun(work, 1), SecondsPerRun(work, 1));
  return std::max<size_t>(1, static_cast<size_t>(kBatchSeconds / std::max(once, 1e-9)));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Measures work (one message of size bytes) against memcpy of size bytes and,
// when floor is given, against floor too (its heap traffic alone), in the same
// rounds: x_floor_median is the median of the rounds' work / floor, beside
// x_floor_goal.
void Measure(benchmark::State& state, size_t size, double goal, const std::function<void()>& work,
             const std::function<void()>* floor = nullptr) {
  std::vector<uint8_t> from(size, 0x5A);
  std::vector<uint8_t> to(size);
  std::function<void()> copy = [&] {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  };
  size_t allocations = 0;
  {
    work();  // warms the caches and the allocator
    AllocationMeter meter;
    work();
    allocations = meter.allocations();
  }
  size_t work_runs = BatchRuns(work);
  size_t copy_runs = BatchRuns(copy);
  size_t floor_runs = floor != nullptr ? BatchRuns(*floor) : 0;
  std::vector<double> ratios;
  std::vector<double> floor_ratios;
  for (auto _ : state) {
    double codec = SecondsPerRun(work, work_runs);
    double copied = SecondsPerRun(copy, copy_runs);
    state.SetIterationTime(codec);
    ratios.push_back(codec / copied);
    if (floor != nullptr) floor_ratios.push_back(codec / SecondsPerRun(*floor, floor_runs));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["message_bytes"] = static_cast<double>(size);
  state.counters["allocs_per_msg"] = static_cast<double>(allocations);
  state.counters["x_copy_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["x_copy_median"] = Median(ratios);
  state.counters["x_copy_goal"] = goal;
  if (floor != nullptr) {
    state.counters["x_floor_median"] = Median(floor_ratios);
    state.counters["x_floor_goal"] = kBytesToTreeFloorGoal;
  }
}

void TreeToBytes(benchmark::State& state, const EncodableValue& message) {
  size_t size = BridgeCodec().EncodeMessage(message)->size();
  Measure(state, size, kTreeToBytesGoal, [&] {
    auto bytes = BridgeCodec().EncodeMessage(message);
    benchmark::DoNotOptimize(bytes);
  });
}

// The heap traffic of one decode of bytes, in order, or nothing when the
// recorder cannot hold it.
std::vector<HeapEvent> DecodeHeapTraffic(const std::vector<uint8_t>& bytes) {
  BridgeCodec().DecodeMessage(bytes);  // warms the allocator as Measure does
  HeapRecorder recorder;
  BridgeCodec().DecodeMessage(bytes);
  return recorder.Stop();
}

// Replays events: the same blocks allocated and freed in the same order, with
// nothing read or built. blocks has one place per event.
void ReplayHeapTraffic(const std::vector<HeapEvent>& events, std::vector<void*>* blocks) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].block < 0) {
      (*blocks)[i] = ::operator new(events[i].size);
      benchmark::DoNotOptimize((*blocks)[i]);
    } else {
      ::operator delete((*blocks)[static_cast<size_t>(events[i].block)]);
    }
  }
}

// The decode, against the copy and against its own heap traffic alone.
void BytesToTree(benchmark::State& state, const EncodableValue& message) {
  std::vector<uint8_t> bytes = *BridgeCodec().EncodeMessage(message);
  std::vector<HeapEvent> events = DecodeHeapTraffic(bytes);
  if (events.empty()) {
    state.SkipWithError("the decode allocates more blocks than the recorder holds");
    return;
  }
  std::vector<void*> blocks(events.size());
  std::function<void()> floor = [&] { ReplayHeapTraffic(events, &blocks); };
  Measure(
      state, bytes.size(), kBytesToTreeGoal,
      [&] {
        auto value = BridgeCodec().DecodeMessage(bytes);
        if (value == nullptr) state.SkipWithError("the message did not decode");
        benchmark::DoNotOptimize(value);
      },
      &floor);
}

// The heap traffic of one decode alone: the blocks that decoding the message
// allocates and frees, of the same sizes and in the same order, through the
// same operator new and delete, with nothing read or built. It is measured
// against the copy and the decode's goal like the decode itself: what the
// decode takes beyond it is the codec's own work, the rest is fixed by the
// allocator and by the value tree's types (each text longer than the
// standard library keeps inline, each record in a custom value, each list
// gets a block of its own).
void HeapAlone(benchmark::State& state, const EncodableValue& message) {
  std::vector<uint8_t> bytes = *BridgeCodec().EncodeMessage(message);
  std::vector<HeapEvent> events = DecodeHeapTraffic(bytes);
  if (events.empty()) {
    state.SkipWithError("the decode allocates more blocks than the recorder holds");
    return;
  }
  std::vector<void*> blocks(events.size());
  Measure(state, bytes.size(), kBytesToTreeGoal, [&] { ReplayHeapTraffic(events, &blocks); });
}

void BM_InitializeAppRequest_TreeToBytes(benchmark::State& state) {
  TreeToBytes(state, InitializeAppRequest());
}
void BM_InitializeAppRequest_BytesToTree(benchmark::State& state) {
  BytesToTree(state, InitializeAppRequest());
}
void BM_InitializeAppRequest_BytesToTreeHeapAlone(benchmark::State& state) {
  HeapAlone(state, InitializeAppRequest());
}

// The initializeApp reply as the bridge's result callback builds it: the
// outcome it owns gives up its record to a custom value, then the envelope.
// After each run the record is moved back into the outcome (no allocation), so
// that every run encodes the same record. The outcome is made again in its
// place from the record, one move of the record: building a new outcome and
// assigning it would take three, about a third of this figure.
void BM_InitializeAppReply_RecordsToBytes(benchmark::State& state) {
  ErrorOr<CoreInitializeResponse> outcome(AppResponse(0));
  auto reply = [&] {
    EncodableValue envelope =
        WrapResult(EncodableValue(CustomEncodableValue(std::move(outcome).value())));
    auto bytes = BridgeCodec().EncodeMessage(envelope);
    auto& result = std::get<CustomEncodableValue>(std::get<EncodableList>(envelope)[0]);
    outcome.~ErrorOr();
    new (&outcome)
        ErrorOr<CoreInitializeResponse>(std::move(*result.TryGet<CoreInitializeResponse>()));
    return bytes;
  };
  std::vector<uint8_t> first = *reply();
  if (*reply() != first) state.SkipWithError("a second run encoded other bytes");
  Measure(state, first.size(), kRecordsToBytesGoal, [&] {
    auto bytes = reply();
    benchmark::DoNotOptimize(bytes);
  });
}

void BM_InitializeCoreReply1000_TreeToBytes(benchmark::State& state) {
  TreeToBytes(state, InitializeCoreReply());
}
void BM_InitializeCoreReply1000_BytesToTree(benchmark::State& state) {
  BytesToTree(state, InitializeCoreReply());
}
void BM_InitializeCoreReply1000_BytesToTreeHeapAlone(benchmark::State& state) {
  HeapAlone(state, InitializeCoreReply());
}

// The initializeCore reply as the bridge's result callback builds it: the
// outcome gives up its list of records to a list value, then the envelope. The
// list is moved back after each run, as above.
void BM_InitializeCoreReply1000_RecordsToBytes(benchmark::State& state) {
  ErrorOr<EncodableList> outcome(AppResponses());
  auto reply = [&] {
    EncodableValue envelope = WrapResult(EncodableValue(std::move(outcome).value()));
    auto bytes = BridgeCodec().EncodeMessage(envelope);
    outcome = ErrorOr<EncodableList>(
        std::move(std::get<EncodableList>(std::get<EncodableList>(envelope)[0])));
    return bytes;
  };
  std::vector<uint8_t> first = *reply();
  if (*reply() != first) state.SkipWithError("a second run encoded other bytes");
  Measure(state, first.size(), kRecordsToBytesGoal, [&] {
    auto bytes = reply();
    benchmark::DoNotOptimize(bytes);
  });
}

BENCHMARK(BM_InitializeAppRequest_TreeToBytes)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_InitializeAppRequest_BytesToTree)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_InitializeAppRequest_BytesToTreeHeapAlone)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_InitializeAppReply_RecordsToBytes)->Iterations(kRounds)->UseManualTime();
BENCHMARK(BM_InitializeCoreReply1000_TreeToBytes)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitializeCoreReply1000_BytesToTree)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitializeCoreReply1000_BytesToTreeHeapAlone)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitializeCoreReply1000_RecordsToBytes)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
