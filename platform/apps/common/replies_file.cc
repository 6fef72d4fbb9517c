// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The lines of the replies file, written and read back.
#include "platform/apps/common/replies_file.h"

#include "base/hex.h"

namespace keldan::apps {
namespace {

using keldan::DecodeHex;
using keldan::EncodeHex;

// Decimal digits only, within 64 bits.
bool ParseDecimal64(std::string_view digits, uint64_t* value) {
  // Without this test an empty number would read as 0.
  if (digits.empty()) return false;
  uint64_t result = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, which would wrap silently. After 1844674407370955161 a
    // digit 5 still fits, as the limit is (UINT64_MAX - 5) / 10 = 1844674407370955161; for a digit
    // 6 the limit is one lower and the number is refused.
    if (result > (UINT64_MAX - digit) / 10) return false;  // beyond 64 bits
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

}  // namespace

std::string ArgumentLine(std::string_view argument) { return "ARG " + EncodeHex(argument); }

std::string ReplyLine(std::string_view channel, const uint8_t* data, size_t size) {
  std::string line;
  AppendReplyLine(channel, data, size, &line);
  // Takes off the line end that AppendReplyLine puts on every line.
  line.pop_back();
  return line;
}

void AppendReplyLine(std::string_view channel, const uint8_t* data, size_t size,
                     std::string* text) {
  // The 2 is for the blank and the line end, the 5 for the word EMPTY; otherwise each byte takes
  // two hex digits. Channel "ch" with 3 bytes needs 2 + 2 + 6 = 10 characters.
  text->reserve(text->size() + channel.size() + 2 + (size == 0 ? 5 : 2 * size));
  text->append(channel);
  text->push_back(' ');
  if (size == 0) {
    // An empty reply gets a word of its own, so the reader can refuse a line whose value is
    // missing.
    text->append("EMPTY");
  } else {
    keldan::AppendHex(data, size, text);
  }
  text->push_back('\n');
}

std::string TimeoutLine(std::string_view channel) { return std::string(channel) + " TIMEOUT"; }

std::string ErrorLine(std::string_view text) {
  std::string line = "ERROR ";
  // Keeps the message on one line of the file; a "\r\n" becomes two blanks.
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

// Fills a local result and assigns it at the end, so a refused line leaves *line as it was. The
// keyword forms are tried first; whatever matches none of them is read as channel and value.
bool ParseRepliesLine(std::string_view text, RepliesLine* line) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  RepliesLine result;
  if (text == "ARG" || text.substr(0, 4) == "ARG ") {
    result.kind = RepliesLine::Kind::kArgument;
    // A bare "ARG" has 3 characters, and substr(4) would throw on it; starting at 3 gives the
    // empty argument.
    if (!DecodeHex(text.substr(text.size() > 3 ? 4 : 3), &result.bytes)) return false;
  } else if (text.substr(0, 6) == "ERROR ") {
    result.kind = RepliesLine::Kind::kError;
    result.text = std::string(text.substr(6));
  } else if (text.substr(0, 5) == "TIME ") {
    std::string_view rest = text.substr(5);
    const size_t space = rest.rfind(' ');
    // A blank at position 0 means an empty channel, as in "TIME  5".
    if (space == std::string_view::npos || space == 0) return false;
    if (!ParseDecimal64(rest.substr(space + 1), &result.microseconds)) return false;
    result.kind = RepliesLine::Kind::kTime;
    result.channel = std::string(rest.substr(0, space));
  } else if (text.substr(0, 5) == "SPAN ") {
    std::string_view rest = text.substr(5);
    // Splits at the first blank; in "SPAN 2 5 7" the second part is "5 7", which ParseDecimal64
    // refuses because of its blank.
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

}  // namespace keldan::apps
