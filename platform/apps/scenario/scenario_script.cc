// Parsing of scenario files and the text forms of the replies file.
#include "scenario_script.h"

#include <algorithm>

#include "hex.h"

namespace scenario_app {
namespace {

using keldan::DecodeHex;
using keldan::EncodeHex;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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
    if (result > max) return false;
  }
  *value = static_cast<uint32_t>(result);
  return true;
}

// "\n" in a render directive stands for a line break; "\\" for a backslash.
std::string UnescapeRenderText(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      result.push_back(text[i + 1] == 'n' ? '\n' : '\\');
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

// Decimal digits only, within 64 bits.
bool ParseDecimal64(std::string_view digits, uint64_t* value) {
  if (digits.empty()) return false;
  uint64_t result = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (result > (UINT64_MAX - digit) / 10) return false;  // beyond 64 bits
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

std::string LinePrefix(size_t line_number) { return "line " + std::to_string(line_number) + ": "; }

// Parses one "@..." line into the scenario; false with a message otherwise.
bool ParseDirective(std::string_view line, Scenario* scenario, std::string* message) {
  size_t blank = line.find_first_of(" \t");
  std::string_view name = line.substr(0, blank);
  std::string_view operand =
      blank == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(blank));
  ScenarioStep step;
  if (name == "@wait") {
    if (!ParseMilliseconds(operand, kMaxWaitMs, &step.wait_ms)) {
      *message = "@wait needs a number of milliseconds from 0 to " + std::to_string(kMaxWaitMs);
      return false;
    }
    step.kind = ScenarioStep::Kind::kWait;
  } else if (name == "@render") {
    step.kind = ScenarioStep::Kind::kRender;
    step.text = UnescapeRenderText(operand);
  } else if (name == "@wait-file") {
    if (operand.empty()) {
      *message = "@wait-file needs a path";
      return false;
    }
    step.kind = ScenarioStep::Kind::kWaitFile;
    step.text = std::string(operand);
  } else if (name == "@no-frame" || name == "@keep-open" || name == "@timing") {
    if (!operand.empty()) {
      *message = std::string(name) + " takes no operand";
      return false;
    }
    if (name == "@no-frame") {
      scenario->render_first_frame = false;
    } else if (name == "@keep-open") {
      scenario->close_when_done = false;
    } else {
      scenario->timing = true;
    }
    return true;
  } else {
    *message = "unknown directive " + std::string(name);
    return false;
  }
  scenario->steps.push_back(std::move(step));
  return true;
}

}  // namespace

size_t Scenario::RequestCount() const {
  return static_cast<size_t>(std::count_if(steps.begin(), steps.end(), [](const ScenarioStep& s) {
    return s.kind == ScenarioStep::Kind::kRequest;
  }));
}

bool ParseScenario(std::string_view text, Scenario* scenario, std::string* error) {
  Scenario result;
  // At most one step per line: sized once, a long scenario's steps take no
  // spare room for the whole run.
  result.steps.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);

    if (TrimBlanks(line).empty() || line.front() == '#') continue;
    std::string message;
    if (line.front() == '@') {
      if (!ParseDirective(TrimBlanks(line), &result, &message)) {
        *error = LinePrefix(line_number) + message;
        return false;
      }
      continue;
    }
    size_t space = line.find(' ');
    ScenarioStep step;
    step.kind = ScenarioStep::Kind::kRequest;
    step.channel = std::string(line.substr(0, space));
    std::string_view hex =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (step.channel.empty()) {
      *error = LinePrefix(line_number) + "a request needs a channel name before the space";
      return false;
    }
    if (!DecodeHex(hex, &step.message)) {
      *error = LinePrefix(line_number) + "bad hexadecimal message on channel " + step.channel;
      return false;
    }
    result.steps.push_back(std::move(step));
  }
  *scenario = std::move(result);
  return true;
}

ScenarioArguments ParseScenarioArguments(int argc, const char* const* argv) {
  static constexpr std::string_view kScenario = "--scenario=";
  static constexpr std::string_view kReplies = "--replies=";
  ScenarioArguments result;
  for (int i = 0; argv != nullptr && i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    std::string_view argument(argv[i]);
    if (argument.substr(0, kScenario.size()) == kScenario) {
      result.scenario_path = std::string(argument.substr(kScenario.size()));
    } else if (argument.substr(0, kReplies.size()) == kReplies) {
      result.replies_path = std::string(argument.substr(kReplies.size()));
    }
  }
  return result;
}

std::string ArgumentLine(std::string_view argument) { return "ARG " + EncodeHex(argument); }

std::string ReplyLine(std::string_view channel, const uint8_t* data, size_t size) {
  std::string line;
  AppendReplyLine(channel, data, size, &line);
  line.pop_back();
  return line;
}

void AppendReplyLine(std::string_view channel, const uint8_t* data, size_t size,
                     std::string* text) {
  text->reserve(text->size() + channel.size() + 2 + (size == 0 ? 5 : 2 * size));
  text->append(channel);
  text->push_back(' ');
  if (size == 0) {
    text->append("EMPTY");
  } else {
    keldan::AppendHex(data, size, text);
  }
  text->push_back('\n');
}

std::string TimeoutLine(std::string_view channel) { return std::string(channel) + " TIMEOUT"; }

std::string ErrorLine(std::string_view text) {
  std::string line = "ERROR ";
  for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  return line;
}

std::string TimeLine(std::string_view channel, uint64_t microseconds) {
  std::string line;
  AppendTimeLine(channel, microseconds, &line);
  line.pop_back();
  return line;
}

void AppendTimeLine(std::string_view channel, uint64_t microseconds, std::string* text) {
  text->append("TIME ");
  text->append(channel);
  text->push_back(' ');
  text->append(std::to_string(microseconds));
  text->push_back('\n');
}

std::string SpanLine(size_t requests, uint64_t microseconds) {
  return "SPAN " + std::to_string(requests) + " " + std::to_string(microseconds);
}

bool ParseRepliesLine(std::string_view text, RepliesLine* line) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  RepliesLine result;
  if (text == "ARG" || text.substr(0, 4) == "ARG ") {
    result.kind = RepliesLine::Kind::kArgument;
    if (!DecodeHex(text.substr(text.size() > 3 ? 4 : 3), &result.bytes)) return false;
  } else if (text.substr(0, 6) == "ERROR ") {
    result.kind = RepliesLine::Kind::kError;
    result.text = std::string(text.substr(6));
  } else if (text.substr(0, 5) == "TIME ") {
    std::string_view rest = text.substr(5);
    const size_t space = rest.rfind(' ');
    if (space == std::string_view::npos || space == 0) return false;
    if (!ParseDecimal64(rest.substr(space + 1), &result.microseconds)) return false;
    result.kind = RepliesLine::Kind::kTime;
    result.channel = std::string(rest.substr(0, space));
  } else if (text.substr(0, 5) == "SPAN ") {
    std::string_view rest = text.substr(5);
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    if (!ParseDecimal64(rest.substr(0, space), &result.requests) ||
        !ParseDecimal64(rest.substr(space + 1), &result.microseconds)) {
      return false;
    }
    result.kind = RepliesLine::Kind::kSpan;
  } else {
    // Channel names hold no blank, so the value is after the last one.
    const size_t space = text.rfind(' ');
    if (space == std::string_view::npos || space == 0) return false;
    std::string_view value = text.substr(space + 1);
    result.channel = std::string(text.substr(0, space));
    if (value == "TIMEOUT") {
      result.kind = RepliesLine::Kind::kTimeout;
    } else if (value != "EMPTY" && (value.empty() || !DecodeHex(value, &result.bytes))) {
      return false;
    }
  }
  *line = std::move(result);
  return true;
}

}  // namespace scenario_app
