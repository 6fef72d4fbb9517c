// Encoding and decoding speed of the bridge codec on its two largest messages:
// an initializeApp request and an initializeCore reply listing 1,000 apps.
// Besides bytes per second, each run reports "x_memcpy": how many times longer
// one encode or decode takes than a plain memcpy of the same bytes, measured in
// the same run on the same machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "messages.h"

namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;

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

EncodableValue InitializeAppRequest() {
  return EncodableValue(
      EncodableList{EncodableValue("app-0"), EncodableValue(CustomEncodableValue(AppOptions(0)))});
}

EncodableValue InitializeCoreReply() {
  EncodableList apps;
  for (int i = 0; i < 1000; ++i) {
    CoreInitializeResponse response;
    response.name = "app-" + std::to_string(i);
    response.options = AppOptions(i);
    apps.emplace_back(CustomEncodableValue(std::move(response)));
  }
  return firebase_core_windows::WrapResult(EncodableValue(std::move(apps)));
}

// Nanoseconds of one memcpy of size bytes, averaged over at least 20 ms.
double MemcpyNanoseconds(size_t size) {
  std::vector<uint8_t> from(size, 0x5A);
  std::vector<uint8_t> to(size);
  using Clock = std::chrono::steady_clock;
  size_t rounds = 0;
  auto start = Clock::now();
  auto elapsed = Clock::duration::zero();
  do {
    for (int i = 0; i < 64; ++i) {
      std::memcpy(to.data(), from.data(), size);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    rounds += 64;
    elapsed = Clock::now() - start;
  } while (elapsed < std::chrono::milliseconds(20));
  return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(rounds);
}

// Runs work once per iteration over a message of size bytes and sets the counters.
template <typename Work>
void Measure(benchmark::State& state, size_t size, Work work) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  for (auto _ : state) work();
  double codec_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["message_bytes"] = static_cast<double>(size);
  state.counters["x_memcpy"] = codec_ns / MemcpyNanoseconds(size);
}

void Encode(benchmark::State& state, const EncodableValue& message) {
  size_t size = BridgeCodec().EncodeMessage(message)->size();
  Measure(state, size, [&] {
    auto bytes = BridgeCodec().EncodeMessage(message);
    benchmark::DoNotOptimize(bytes);
  });
}

void Decode(benchmark::State& state, const EncodableValue& message) {
  std::vector<uint8_t> bytes = *BridgeCodec().EncodeMessage(message);
  Measure(state, bytes.size(), [&] {
    auto value = BridgeCodec().DecodeMessage(bytes);
    if (value == nullptr) state.SkipWithError("the message did not decode");
    benchmark::DoNotOptimize(value);
  });
}

void BM_EncodeInitializeAppRequest(benchmark::State& state) { Encode(state, InitializeAppRequest()); }
void BM_DecodeInitializeAppRequest(benchmark::State& state) { Decode(state, InitializeAppRequest()); }
void BM_EncodeInitializeCoreReply1000(benchmark::State& state) { Encode(state, InitializeCoreReply()); }
void BM_DecodeInitializeCoreReply1000(benchmark::State& state) { Decode(state, InitializeCoreReply()); }

BENCHMARK(BM_EncodeInitializeAppRequest);
BENCHMARK(BM_DecodeInitializeAppRequest);
BENCHMARK(BM_EncodeInitializeCoreReply1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeInitializeCoreReply1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
