// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Parsing of scenario files and the text forms of the replies file.
#include "platform/apps/scenario/scenario_script.h"

#include <algorithm>

#include "base/hex.h"

namespace keldan::apps::scenario {
namespace {

using keldan::DecodeHex;
using keldan::Failure;

// A carriage return is not a blank: ParseScenario removes the one at a line's end itself.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, not a copy.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number without sign; false when empty, not all digits or above max.
bool ParseMilliseconds(std::string_view text, uint32_t max, uint32_t* value) {
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so result is at most max, a 32-bit number, before the next step.
    // The largest step is 4294967295 * 10 + 9, which fits 64 bits, so no length of input can wrap
    // around.
    if (result > max) return false;
  }
  *value = static_cast<uint32_t>(result);
  return true;
}

// "\n" in a render directive stands for a line break; "\\" for a backslash.
std::string UnescapeRenderText(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end, or before another character, is kept as it stands: "\t" stays
    // two characters.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      result.push_back(text[i + 1] == 'n' ? '\n' : '\\');
      // Skips the second character of the pair, so two backslashes and an "n" give a backslash and
      // an "n", not a line break.
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

std::string LinePrefix(size_t line_number) { return "line " + std::to_string(line_number) + ": "; }

// Parses one "@..." line into the scenario, or says what is wrong with it.
keldan::Status ParseDirective(std::string_view line, Scenario* scenario) {
  size_t blank = line.find_first_of(" \t");
  std::string_view name = line.substr(0, blank);
  // Without a blank there is no operand, and substr must not be called with npos, which would
  // throw. "@wait  50" gives the name "@wait" and the operand "50".
  std::string_view operand =
      blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank));
  ScenarioStep step;
  if (name == "@wait") {
    if (!ParseMilliseconds(operand, kMaxWaitMs, &step.wait_ms)) {
      return Failure("@wait needs a number of milliseconds from 0 to " +
                     std::to_string(kMaxWaitMs));
    }
    step.kind = ScenarioStep::Kind::kWait;
  } else if (name == "@render") {
    step.kind = ScenarioStep::Kind::kRender;
    step.text = UnescapeRenderText(operand);
  } else if (name == "@wait-file") {
    if (operand.empty()) {
      return Failure("@wait-file needs a path");
    }
    step.kind = ScenarioStep::Kind::kWaitFile;
    // Copied, because the view points into the scenario text, which the caller may release after
    // parsing.
    step.text = std::string(operand);
  } else if (name == "@no-frame" || name == "@keep-open" || name == "@timing") {
    if (!operand.empty()) {
      return Failure(std::string(name) + " takes no operand");
    }
    // These three set a flag for the whole scenario and return before the push below, so they add
    // no step, and their place in the file does not matter.
    if (name == "@no-frame") {
      scenario->render_first_frame = false;
    } else if (name == "@keep-open") {
      scenario->close_when_done = false;
    } else {
      scenario->timing = true;
    }
    return keldan::Status();
  } else {
    return Failure("unknown directive " + std::string(name));
  }
  scenario->steps.push_back(std::move(step));
  return keldan::Status();
}

}  // namespace

size_t Scenario::RequestCount() const {
  return static_cast<size_t>(std::count_if(steps.begin(), steps.end(), [](const ScenarioStep& s) {
    return s.kind == ScenarioStep::Kind::kRequest;
  }));
}

keldan::StatusOr<Scenario> ParseScenario(std::string_view text) {
  Scenario result;
  // At most one step per line: sized once, a long scenario's steps take no
  // spare room for the whole run.
  result.steps.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The line is consumed before it is looked at, so each "continue" below still moves on. A last
    // line without a line break takes all that is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Drops a UTF-8 byte order mark, which would otherwise hide a "#" or "@" at the start of the
    // first line.
    if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);

    // The markers count only in the first column: " @wait 5" is taken for a request with an empty
    // channel name and fails below.
    if (TrimBlanks(line).empty() || line.front() == '#') continue;
    if (line.front() == '@') {
      keldan::Status directive = ParseDirective(TrimBlanks(line), &result);
      // The first bad line ends the parse, and the steps read so far are discarded with result.
      if (!directive.ok()) return Failure(LinePrefix(line_number) + directive.message());
      continue;
    }
    // Only the first space separates; everything after it goes to DecodeHex as it is.
    size_t space = line.find(' ');
    ScenarioStep step;
    step.kind = ScenarioStep::Kind::kRequest;
    step.channel = std::string(line.substr(0, space));
    std::string_view hex =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (step.channel.empty()) {
      return Failure(LinePrefix(line_number) + "a request needs a channel name before the space");
    }
    if (!DecodeHex(hex, &step.message)) {
      return Failure(LinePrefix(line_number) + "bad hexadecimal message on channel " +
                     step.channel);
    }
    result.steps.push_back(std::move(step));
  }
  return result;
}

ScenarioArguments ParseScenarioArguments(int argc, const char* const* argv) {
  static constexpr std::string_view kScenario = "--scenario=";
  static constexpr std::string_view kReplies = "--replies=";
  ScenarioArguments result;
  // A null argv gives empty paths, like a list without these options. Other arguments are ignored,
  // and the last one wins when an option is repeated.
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    std::string_view argument(argv[i]);
    // substr cuts at the end of a shorter argument, so no length check is needed before comparing.
    if (argument.substr(0, kScenario.size()) == kScenario) {
      result.scenario_path = std::string(argument.substr(kScenario.size()));
    } else if (argument.substr(0, kReplies.size()) == kReplies) {
      result.replies_path = std::string(argument.substr(kReplies.size()));
    }
  }
  return result;
}

}  // namespace keldan::apps::scenario
