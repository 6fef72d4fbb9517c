// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Time of one completion attempt on the options file's text (schema parse,
// JSON parse, verification, mapping) for a typical file and for one of about
// 500 KB, and the share of that time spent parsing the schema.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "firebase/log.h"
#include "firebase_app/options_file.h"
#include "flatbuffers/idl.h"

namespace {

// Installed for the whole run so that messages logged by an attempt are not printed and do not add
// output time to the figures.
void DropLog(firebase::LogLevel, const char*, void*) {}

// KELDAN_OPTIONS_TESTDATA must be a string literal, since it is joined to the file name at compile
// time.
std::string TypicalFile() {
  std::ifstream in(KELDAN_OPTIONS_TESTDATA "/typical.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Many client entries (the first one chosen), just under the size cap.
std::string LargeFile() {
  const std::string client =
      R"({"client_info": {"mobilesdk_app_id": "1:731940285164:android:5f2c9e7d1a3b4c6e",
          "android_client_info": {"package_name": "com.example.keldan"}},
          "oauth_client": [{"client_id": "731940285164-abcdefghijklmnop.apps.example.com",
          "client_type": 1}], "api_key": [{"current_key": "AIzaSyMadeUpKeyForKeldanTests0000000"}],
          "services": {"appinvite_service": {"status": 1}}})";
  std::string text =
      R"({"project_info": {"project_number": "731940285164", "project_id": "keldan-sample",
          "firebase_url": "https://db.example", "storage_bucket": "bucket.example"}, "client": [)";
  while (text.size() + client.size() + 8 < 500000) text += client + ",\n";
  // The loop ends once one more entry would bring the text to 500000 bytes, and this last entry is
  // added regardless. The result can pass 500000 by less than one entry, which still leaves it
  // well below the 512000 cap.
  text += client + "]}";
  return text;
}

// Mean wall-clock seconds per call. The rounds must be positive because the total is divided by
// them.
double SecondsPer(int rounds, void (*run)(const std::string&), const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) run(text);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Ignores its argument, which is there so that SecondsPer can call it through the same pointer
// type as OneAttempt.
void ParseSchemaOnly(const std::string&) {
  flatbuffers::IDLOptions options;
  options.skip_unexpected_fields_in_json = true;
  // A new parser for each call, so its construction is counted and no definitions carry over from
  // the round before.
  flatbuffers::Parser parser(options);
  benchmark::DoNotOptimize(parser.Parse(firebase::kOptionsFileSchema, nullptr, nullptr));
}

// Starts from empty options each time, so no attempt finds values left by the previous one.
void OneAttempt(const std::string& text) {
  firebase::AppOptionSet options;
  benchmark::DoNotOptimize(firebase::ParseOptionsJson(text.c_str(), &options));
}

void RunAttempts(benchmark::State& state, const std::string& text) {
  firebase::SetLogCallback(&DropLog, nullptr);
  for (auto _ : state) OneAttempt(text);
  // The share is timed separately, after the benchmark loop. A text over 100000 bytes gets 5
  // rounds, a smaller one 200, because short runs need more rounds for a steady mean.
  const int rounds = text.size() > 100000 ? 5 : 200;
  const double schema = SecondsPer(rounds, &ParseSchemaOnly, text);
  const double attempt = SecondsPer(rounds, &OneAttempt, text);
  state.counters["bytes"] = static_cast<double>(text.size());
  // A fraction, not a percentage: 50 us of schema parsing in an attempt of 200 us gives 0.25.
  state.counters["schema_share"] = schema / attempt;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  firebase::SetLogCallback(nullptr, nullptr);
}

void BM_CompletionAttemptTypicalFile(benchmark::State& state) {
  // Static because the library may call this function several times while it settles on an
  // iteration count; the file is then read once.
  static const std::string text = TypicalFile();
  RunAttempts(state, text);
}
BENCHMARK(BM_CompletionAttemptTypicalFile)->Unit(benchmark::kMicrosecond);

void BM_CompletionAttempt500KBFile(benchmark::State& state) {
  // Built on the first call and reused after that, outside the timed loop.
  static const std::string text = LargeFile();
  RunAttempts(state, text);
}
BENCHMARK(BM_CompletionAttempt500KBFile)->Unit(benchmark::kMillisecond);

// The fixed cost that each attempt pays whatever the size of its file, as a figure to hold against
// the two benchmarks above.
void BM_SchemaParse(benchmark::State& state) {
  for (auto _ : state) ParseSchemaOnly(std::string());
}
BENCHMARK(BM_SchemaParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
