// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/testing/probe_command.h"

#include <limits>

namespace keldan::embedding {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Letters get 10 to 15 whatever the base is, and the last comparison turns away those the base
// lacks: 'a' gives 10, which is not below 10, so in decimal the result is -1, while in base 16 it
// stays 10.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

ProbeRequest ParseProbeRequest(std::string_view text) {
  ProbeRequest request;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Only trailing blanks were left. Without this exit, "memory\r\n" would gain an empty argument
    // after its command.
    if (i == start) break;
    std::string word(text.substr(start, i - start));
    if (request.command.empty()) {
      request.command = std::move(word);
    } else {
      request.arguments.push_back(std::move(word));
    }
  }
  return request;
}

// The number behind value is written only after the whole text was accepted; on failure the
// caller's number stays as it was.
bool ParseProbeNumber(std::string_view text, int64_t* value) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // The prefix counts only when something follows it: a bare "0x" stays decimal and fails at the
  // 'x'. The sign is already gone here, so "-0x10" is read as -16.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  // Accumulated as unsigned so that the most negative value still fits.
  const uint64_t limit =
      negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (char c : text) {
    int digit = DigitValue(c, base);
    if (digit < 0) return false;
    // Tests magnitude * base + digit <= limit before multiplying, so the product cannot wrap. With
    // magnitude 922337203685477580 and the positive limit, a last digit 7 gives a quotient of
    // 922337203685477580 and passes, while 8 gives 922337203685477579 and fails.
    if (magnitude > (limit - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) {
      return false;
    }
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

std::string FormatProbeRect(long left, long top, long right, long bottom) {
  return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
         std::to_string(bottom);
}

std::string FormatProbeMemory(uint64_t current_bytes, uint64_t peak_bytes) {
  return std::to_string(current_bytes) + " " + std::to_string(peak_bytes);
}

std::string ProbeError(std::string_view why) { return "error: " + std::string(why); }

}  // namespace keldan::embedding
