// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The replies file of the scenario application: one line per argument the
// application got, per reply (or timeout) of a request it sent, per error, and
// the timing lines of a timed run. The application writes these lines; the
// developer's doctor reads them back (keldan-doctor-dev replies). Pure.
#ifndef PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_REPLIES_FILE_H_
#define PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_REPLIES_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keldan::apps {

// Lines of the replies file, each without its line end.
std::string ArgumentLine(std::string_view argument);  // "ARG <hex>"
// "<channel> <hex>", or "<channel> EMPTY" for an empty reply.
std::string ReplyLine(std::string_view channel, const uint8_t* data, size_t size);
// The same line with its line end, added to the end of *text.
void AppendReplyLine(std::string_view channel, const uint8_t* data, size_t size, std::string* text);
std::string TimeoutLine(std::string_view channel);  // "<channel> TIMEOUT"
std::string ErrorLine(std::string_view text);       // "ERROR <text>"
// "TIME <channel> <microseconds>": how long the request on channel waited for
// its reply (or its timeout), written only under "@timing".
std::string TimeLine(std::string_view channel, uint64_t microseconds);
// The same line with its line end, added to the end of *text.
void AppendTimeLine(std::string_view channel, uint64_t microseconds, std::string* text);
// "SPAN <requests> <microseconds>": how many requests were sent, and the time
// from sending the first of them to the reply (or timeout) of the last,
// written after the last step only under "@timing". The replies file is
// written inside that time, so the span less the TIME lines' sum is what the
// application itself spent between requests.
std::string SpanLine(size_t requests, uint64_t microseconds);

// One line of a replies file, read back.
struct RepliesLine {
  enum class Kind {
    kArgument,  // "ARG <hex>": `bytes` is one argument the application got
    kReply,     // "<channel> <hex>" or "<channel> EMPTY": `bytes` is the reply
    kTimeout,   // "<channel> TIMEOUT"
    kError,     // "ERROR <text>"
    kTime,      // "TIME <channel> <microseconds>"
    kSpan,      // "SPAN <requests> <microseconds>"
  };
  Kind kind = Kind::kReply;
  std::string channel;
  std::vector<uint8_t> bytes;
  std::string text;
  uint64_t microseconds = 0;
  uint64_t requests = 0;  // kSpan
};

// Reads one line (without its line end; a trailing '\r' is dropped) as the
// lines above write it. False, with *line unchanged, for a line of no known
// form (bad hex, no channel, a number out of range).
bool ParseRepliesLine(std::string_view text, RepliesLine* line);

}  // namespace keldan::apps

#endif  // PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_REPLIES_FILE_H_
