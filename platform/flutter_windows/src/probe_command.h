// The engine's probe channel "keldan/probe": a UTF-8 text request, answered by
// the engine itself with a UTF-8 text reply, so that tests can look at what the
// engine saw and did. This file holds the pure part: splitting a request into
// its command and arguments, reading numbers and formatting replies.
//
// Commands (arguments separated by blanks):
//   registrations         registrar names looked up, in order, joined by ","
//   visible               "1" when the top-level window is visible, else "0"
//   font-reloads          how often the system fonts were reloaded
//   frames                how many frames were presented (re-presents included)
//   window-rect           the top-level window's rectangle "left top right bottom"
//   client-size           the top-level window's client size "width height"
//   view-rect             the view's rectangle in the top-level client area
//   dpi                   the top-level window's DPI
//   focus                 "view", "window" or "other": which window has the focus
//   title                 the top-level window's title
//   dark-mode             the dark-mode title-bar values the host set on the
//                         top-level window, in order, joined by ",": "1" dark,
//                         "0" light; empty when it set none
//   memory                the process's working set "current peak", in bytes
//   console               "processes=N stdout=S stderr=S": how many processes
//                         share the process's console (0 without one), and for
//                         each C standard stream "console" when it writes to a
//                         console, else "other"
//   send MSG WPARAM LPARAM  sends the message to the top-level window; gives its result
//   answer MSG [RESULT]   from now on the engine answers the top-level message MSG
//                         with RESULT; without RESULT it stops answering it. The
//                         application's own close request ends an answer to WM_CLOSE.
// Numbers are decimal, or hexadecimal after "0x"; a leading "-" is allowed.
// Failures are replied as "error: <why>".
#ifndef FLUTTER_WINDOWS_SRC_PROBE_COMMAND_H_
#define FLUTTER_WINDOWS_SRC_PROBE_COMMAND_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace embedding {

inline constexpr char kProbeChannel[] = "keldan/probe";

struct ProbeRequest {
  std::string command;             // empty for a blank request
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

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_PROBE_COMMAND_H_
