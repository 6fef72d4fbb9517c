// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The scenario application's script: the text file that lists the platform
// messages to send (its replies file is replies_file.h). Pure: no operating
// system calls, so it also builds and is tested natively.
#ifndef PLATFORM_APPS_SCENARIO_SCENARIO_SCRIPT_H_
#define PLATFORM_APPS_SCENARIO_SCENARIO_SCRIPT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace keldan::apps::scenario {

// One step of a scenario, run in file order.
struct ScenarioStep {
  enum class Kind {
    kRequest,   // send `message` on `channel`, wait for its reply
    kWait,      // sleep `wait_ms`
    kRender,    // submit a frame that shows `text`
    kWaitFile,  // wait until the file at `text` (a Windows path) exists
  };
  Kind kind = Kind::kRequest;
  std::string channel;
  std::vector<uint8_t> message;
  uint32_t wait_ms = 0;
  std::string text;
};

struct Scenario {
  std::vector<ScenarioStep> steps;
  // "@no-frame": the first frame is never rendered, so the window stays hidden.
  bool render_first_frame = true;
  // "@keep-open": the window is not asked to close after the last step.
  bool close_when_done = true;
  // "@timing": every reply (or timeout) line is followed by a TimeLine, and
  // the last step by a SpanLine.
  bool timing = false;

  size_t RequestCount() const;
};

// Longest "@wait" accepted, in milliseconds.
constexpr uint32_t kMaxWaitMs = 600000;

// Parses a scenario file. One entry per line:
//   CHANNEL HEX        a request (HEX may be empty and may hold blanks between bytes)
//   @wait N            sleep N milliseconds
//   @render TEXT       submit a frame that shows TEXT ("\n" stands for a line break)
//   @wait-file PATH    wait until PATH exists
//   @no-frame          render no first frame (anywhere in the file)
//   @keep-open         leave the window open at the end (anywhere in the file)
//   @timing            add a "TIME" line after each reply and a "SPAN" line at
//                      the end (anywhere in the file); the answers are then
//                      written to the replies file in batches, before every
//                      other step and at the end
// Blank lines and lines starting with '#' are skipped; a trailing '\r' is
// dropped. Fails with the message "line N: ..." for the first bad line.
keldan::StatusOr<Scenario> ParseScenario(std::string_view text);

// The paths given by "--scenario=PATH" and "--replies=PATH"; empty when absent.
// Other arguments are ignored; a repeated option takes its last value.
struct ScenarioArguments {
  std::string scenario_path;
  std::string replies_path;
};
ScenarioArguments ParseScenarioArguments(int argc, const char* const* argv);

}  // namespace keldan::apps::scenario

#endif  // PLATFORM_APPS_SCENARIO_SCENARIO_SCRIPT_H_
