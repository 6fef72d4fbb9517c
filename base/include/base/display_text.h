// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Text from outside (names, arguments, file contents) as a person sees it: the
// one escaper behind the log's lines, the doctor's reports and the demo
// application's window. Two styles:
//  - kLogLine: what could start a new line, move the cursor or recolour a
//    terminal is escaped: the C0 controls and DEL as "\n", "\r", "\t", else
//    "\x" and two lowercase hex digits, and the C1 controls in their UTF-8
//    form (U+0080 to U+009F) as "\u00" and two. Everything else, stray bytes
//    and backslashes included, stays as it is: an escape in a line is text,
//    never a break.
//  - kQuoted: inside double quotes, printable UTF-8 stays as it is; controls
//    and bytes that do not belong to well-formed UTF-8 become "\x" and two
//    uppercase hex digits, and '"' and '\' get a backslash in front.
// Pure.
#ifndef BASE_INCLUDE_BASE_DISPLAY_TEXT_H_
#define BASE_INCLUDE_BASE_DISPLAY_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace keldan {

enum class DisplayStyle { kLogLine, kQuoted };

// How the bytes at the start of a text are shown: either as an escape, or as
// they are.
struct DisplayPiece {
  char escape[6];   // the escape's characters (no terminating NUL)
  size_t length;    // of the escape; 0 when the bytes are shown as they are
  size_t consumed;  // how many bytes of the text this piece covers (1 or more)
};

// The piece at the start of text, which must not be empty. The quotes around
// a kQuoted text are not part of any piece.
DisplayPiece NextDisplayPiece(std::string_view text, DisplayStyle style);

// The whole text in the style; a kQuoted text with its quotes.
std::string DisplayText(std::string_view text, DisplayStyle style);

// DisplayText(text, DisplayStyle::kQuoted): "name", "a\x0Ab", "\"x\"".
inline std::string Quote(std::string_view text) { return DisplayText(text, DisplayStyle::kQuoted); }

// A secret (an API key) as the program's log shows it: every byte but the
// last four replaced by '*'; a secret of four bytes or fewer is masked whole.
// A UTF-8 character is never split: when the last four bytes start inside
// one, its remaining bytes are masked as well. Everything that shows an API
// key shows it so: the app registry's log, keldan-doctor, the demo
// application.
std::string MaskSecret(std::string_view secret);

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_DISPLAY_TEXT_H_
