// The demo application's window text.
#include "demo_report.h"

#include <cstdint>
#include <cstdio>

namespace demo_app {
namespace {

constexpr char kTitle[] = "Keldan demo";

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  size_t length;
  uint32_t code_point;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  bool overlong = (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (overlong || surrogate || code_point > 0x10FFFF) return 0;
  return length;
}

std::string ByteEscape(uint8_t byte) {
  char buffer[5];
  std::snprintf(buffer, sizeof(buffer), "\\x%02X", byte);
  return buffer;
}

}  // namespace

std::string QuoteText(std::string_view text) {
  std::string result = "\"";
  while (!text.empty()) {
    size_t length = Utf8SequenceLength(text);
    uint8_t lead = static_cast<uint8_t>(text[0]);
    if (length == 0 || (length == 1 && (lead < 0x20 || lead == 0x7F))) {
      result += ByteEscape(lead);
      length = 1;
    } else if (lead == '"' || lead == '\\') {
      result += '\\';
      result += static_cast<char>(lead);
    } else {
      result.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  result += '"';
  return result;
}

std::string MaskApiKey(std::string_view key) {
  if (key.empty()) return "(empty)";
  // Count characters from the end, stepping over UTF-8 continuation bytes.
  size_t start = key.size();
  for (int characters = 0; characters < 4 && start > 0; ++characters) {
    do {
      --start;
    } while (start > 0 && (static_cast<uint8_t>(key[start]) & 0xC0) == 0x80);
  }
  if (start == 0) return "****";
  return "****" + std::string(key.substr(start));
}

DemoReport::DemoReport(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

void DemoReport::AddBlock(std::string heading, std::vector<std::string> lines) {
  blocks_.push_back(Block{std::move(heading), std::move(lines)});
}

std::string DemoReport::Text() const {
  std::string text = kTitle;
  text += "\n\nArguments (" + std::to_string(arguments_.size()) + "):";
  if (arguments_.empty()) text += "\n  (none)";
  for (size_t i = 0; i < arguments_.size(); ++i) {
    text += "\n  " + std::to_string(i + 1) + ". " + QuoteText(arguments_[i]);
  }
  for (const Block& block : blocks_) {
    text += "\n\n" + block.heading;
    for (const std::string& line : block.lines) text += "\n  " + line;
  }
  return text;
}

}  // namespace demo_app
