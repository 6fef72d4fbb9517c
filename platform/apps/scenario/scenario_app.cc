// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The scenario application: a stand-in for compiled application code that
// sends the platform messages listed in a scenario file, one at a time, and
// records every reply in a replies file, so end-to-end tests can drive the host
// over its channels. Its entry is app_entry.h's; scenario_script.h and
// replies_file.h describe the two files.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "base/stopwatch.h"
#include "base/utf_conversion.h"
#include "base/whole_file.h"
#include "flutter_app_host.h"
#include "platform/apps/common/app_entry.h"
#include "platform/apps/common/app_messenger.h"
#include "platform/apps/common/replies_file.h"
#include "platform/apps/scenario/scenario_script.h"

namespace keldan::apps::scenario {
namespace {

using keldan::apps::AppendReplyLine;
using keldan::apps::AppendTimeLine;
using keldan::apps::ArgumentLine;
using keldan::apps::ErrorLine;
using keldan::apps::SpanLine;
using keldan::apps::TimeoutLine;

constexpr uint32_t kReplyTimeoutMs = 10000;
constexpr uint32_t kWaitFileLimitMs = 120000;
constexpr uint32_t kPollMs = 50;

// Scenario files larger than this are refused rather than read into memory.
constexpr size_t kMaxScenarioFileSize = size_t{1} << 30;

// The scenario in the file at path; fails with the sentence that the replies
// file and the window show.
keldan::StatusOr<Scenario> LoadScenario(const std::string& path) {
  if (path.empty()) return keldan::Failure("no --scenario=PATH argument");
  // The text is let go once parsed: a long scenario's text would otherwise
  // stay in the host's memory for the whole run.
  const keldan::StatusOr<std::string> contents = keldan::ReadWholeFile(path, kMaxScenarioFileSize);
  if (!contents.ok()) return keldan::Failure("cannot read the scenario file " + path);
  keldan::StatusOr<Scenario> scenario = ParseScenario(*contents);
  if (!scenario.ok()) {
    return keldan::Failure("bad scenario file " + path + ": " + scenario.status().message());
  }
  return scenario;
}

bool FileExists(const std::string& path) {
  std::wstring wide_path = keldan::ToWideStrictOrEmpty(path);
  return !wide_path.empty() && GetFileAttributesW(wide_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The replies file, written line by line, each line with one write of its
// own to the file (no buffer) so that a killed run leaves what it got. Only
// the answers of a timed run ("@timing") are collected and written in batches:
// under Wine a write to a file takes several microseconds, a tenth of a small
// request's round trip, which would otherwise count into the timed span.
class RepliesFile {
 public:
  ~RepliesFile() { Flush(); }

  bool Open(const std::string& path) {
    std::wstring wide_path = keldan::ToWideStrictOrEmpty(path);
    if (wide_path.empty()) return false;
    file_.reset(CreateFileW(wide_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file_.valid();
  }

  // One line; what was collected before it is written first.
  void WriteLine(const std::string& line) {
    pending_ += line;
    pending_ += '\n';
    Flush();
  }

  // Text of whole lines, line ends included, with one write.
  void Write(const std::string& text) {
    Flush();
    WriteNow(text);
  }

  // Text of whole lines, line ends included, written with the next line or
  // once kBatchBytes have come together.
  void Collect(const std::string& text) {
    pending_ += text;
    if (pending_.size() >= kBatchBytes) Flush();
  }

  void Flush() {
    if (pending_.empty()) return;
    WriteNow(pending_);
    pending_.clear();
  }

 private:
  static constexpr size_t kBatchBytes = 64 * 1024;

  void WriteNow(const std::string& text) {
    if (file_.valid()) file_.WriteAll(text.data(), text.size());
  }

  keldan::ScopedHandle file_;
  std::string pending_;
};

class ScenarioRunner {
 public:
  explicit ScenarioRunner(const FlutterAppHost* host) : app_(host) {}

  void Run(int argc, const char* const* argv) {
    ScenarioArguments arguments = ParseScenarioArguments(argc, argv);
    if (arguments.replies_path.empty()) {
      Render("Scenario: no --replies=PATH argument");
      Finish(true);
      return;
    }
    if (!replies_.Open(arguments.replies_path)) {
      Render("Scenario: cannot write the replies file " + arguments.replies_path);
      Finish(true);
      return;
    }
    for (int i = 0; i < argc; ++i) replies_.WriteLine(ArgumentLine(argv[i] ? argv[i] : ""));

    keldan::StatusOr<Scenario> loaded = LoadScenario(arguments.scenario_path);
    if (!loaded.ok()) {
      replies_.WriteLine(ErrorLine(loaded.status().message()));
      Render("Scenario: " + loaded.status().message());
      Finish(true);
      return;
    }
    const Scenario scenario = std::move(loaded).value();

    timing_ = scenario.timing;
    if (scenario.render_first_frame) {
      Render("Scenario: " + std::to_string(scenario.RequestCount()) + " requests");
    }
    for (const ScenarioStep& step : scenario.steps) {
      if (ShuttingDown(0)) {
        replies_.WriteLine(ErrorLine("the engine shut down before the scenario ended"));
        break;
      }
      if (!RunStep(step)) break;
    }
    if (timing_) {
      replies_.WriteLine(
          SpanLine(requests_answered_,
                   requests_answered_ == 0 ? 0 : Microseconds(first_sent_, last_answered_)));
    }
    Finish(scenario.close_when_done);
  }

 private:
  // Gives false when the scenario cannot go on.
  bool RunStep(const ScenarioStep& step) {
    // Whoever waits for a timed run's answers sees them before any pause.
    if (step.kind != ScenarioStep::Kind::kRequest) replies_.Flush();
    switch (step.kind) {
      case ScenarioStep::Kind::kRequest:
        return SendRequest(step);
      case ScenarioStep::Kind::kWait:
        return !ShuttingDown(step.wait_ms);
      case ScenarioStep::Kind::kRender:
        Render(step.text);
        return true;
      case ScenarioStep::Kind::kWaitFile:
        for (uint32_t waited = 0; !FileExists(step.text); waited += kPollMs) {
          if (waited >= kWaitFileLimitMs) {
            replies_.WriteLine(ErrorLine("the file " + step.text + " never appeared"));
            return false;
          }
          if (ShuttingDown(kPollMs)) return false;
        }
        return true;
    }
    return false;
  }

  bool SendRequest(const ScenarioStep& step) {
    std::vector<uint8_t> reply;
    const int64_t sent = keldan::CounterNow();
    const auto outcome = app_.Request(step.channel, step.message, kReplyTimeoutMs, &reply);
    const int64_t answered = keldan::CounterNow();
    switch (outcome) {
      case keldan::apps::AppMessenger::Outcome::kReplied:
        answer_.clear();
        AppendReplyLine(step.channel, reply.data(), reply.size(), &answer_);
        NoteAnswer(step.channel, sent, answered);
        return true;
      case keldan::apps::AppMessenger::Outcome::kTimedOut:
        answer_ = TimeoutLine(step.channel);
        answer_ += '\n';
        NoteAnswer(step.channel, sent, answered);
        return true;
      case keldan::apps::AppMessenger::Outcome::kRefused:
        break;
    }
    replies_.WriteLine(ErrorLine("the engine refused the message on " + step.channel));
    return false;
  }

  // Writes the answer's line (in answer_, with its line end) with one write;
  // under "@timing" it is followed by the request's TIME line and collected
  // for a batch, and the span from the first request sent to the last reply
  // grows to this one. The buffer is kept from answer to answer, so that the
  // bookkeeping between requests stays small against the replies it times.
  void NoteAnswer(const std::string& channel, int64_t sent, int64_t answered) {
    if (timing_) {
      AppendTimeLine(channel, Microseconds(sent, answered), &answer_);
      if (requests_answered_ == 0) first_sent_ = sent;
      last_answered_ = answered;
      ++requests_answered_;
      replies_.Collect(answer_);
      return;
    }
    replies_.Write(answer_);
  }

  static uint64_t Microseconds(int64_t from, int64_t to) {
    return static_cast<uint64_t>(keldan::CounterMicros(from, to));
  }

  void Render(const std::string& text) { app_.Render(text); }

  bool ShuttingDown(uint32_t wait_ms) { return app_.ShuttingDown(wait_ms); }

  // Asks the window to close when told to, then stays until the engine shuts
  // down, as the engine expects of its application.
  void Finish(bool close_window) {
    if (close_window && !ShuttingDown(0)) app_.RequestClose();
    app_.WaitForShutdown();
  }

  keldan::apps::AppMessenger app_;
  RepliesFile replies_;
  std::string answer_;
  bool timing_ = false;
  size_t requests_answered_ = 0;
  int64_t first_sent_ = 0;  // counter values (base/stopwatch.h)
  int64_t last_answered_ = 0;
};

}  // namespace
}  // namespace keldan::apps::scenario

// An out-of-memory failure ends the scenario where it happened.
void keldan::apps::RunApplication(const FlutterAppHost* host, int argc, const char* const* argv) {
  keldan::apps::scenario::ScenarioRunner runner(host);
  runner.Run(argc, argv);
}
