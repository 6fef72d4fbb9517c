// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The probe channel "keldan/probe" of the embedding library's test build: a
// UTF-8 text request, answered by the engine itself with a UTF-8 text reply,
// so that tests can look at what the engine saw and did. This file holds the
// pure part: splitting a request into its command and arguments (separated by
// blanks), reading numbers and formatting replies. The commands are the table
// in probe_service.cc.
//
// Numbers are decimal, or hexadecimal after "0x"; a leading "-" is allowed.
// Failures are replied as "error: <why>".
#ifndef PLATFORM_FLUTTER_WINDOWS_TESTING_PROBE_COMMAND_H_
#define PLATFORM_FLUTTER_WINDOWS_TESTING_PROBE_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldan::embedding {

inline constexpr char kProbeChannel[] = "keldan/probe";

struct ProbeRequest {
  std::string command;  // empty for a blank request
  std::vector<std::string> arguments;
};

// Splits at runs of blanks, tabs, carriage returns and line feeds.
ProbeRequest ParseProbeRequest(std::string_view text);

// Reads a whole argument as a signed 64-bit number; false for anything else
// (empty, stray characters, out of range).
bool ParseProbeNumber(std::string_view text, int64_t* value);

// "left top right bottom".
std::string FormatProbeRect(long left, long top, long right, long bottom);

// "current peak": the working set now and at its highest, in bytes.
std::string FormatProbeMemory(uint64_t current_bytes, uint64_t peak_bytes);

std::string ProbeError(std::string_view why);

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_TESTING_PROBE_COMMAND_H_
