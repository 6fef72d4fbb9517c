// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "base/display_text.h"

#include "base/hex.h"
#include "base/utf_conversion.h"

namespace keldan {
namespace {

// "\x" and the byte's two digits.
void SetByteEscape(unsigned char byte, HexCase letter_case, DisplayPiece* piece) {
  piece->escape[0] = '\\';
  piece->escape[1] = 'x';
  piece->escape[2] = HexDigit(byte >> 4, letter_case);
  // HexDigit uses only the low four bits, so the byte needs no mask here.
  piece->escape[3] = HexDigit(byte, letter_case);
  piece->length = 4;
}

}  // namespace

// Starts from a piece that shows one byte as it is; a branch changes only what differs. In
// kLogLine a multi-byte character thus comes out one byte per call, and DisplayText sets the bytes
// side by side again.
DisplayPiece NextDisplayPiece(std::string_view text, DisplayStyle style) {
  DisplayPiece piece{{0}, 0, 1};
  // Where char is signed, a byte such as 0xC3 would be negative and pass the test for c < 0x20.
  const unsigned char c = static_cast<unsigned char>(text[0]);
  const bool quoted = style == DisplayStyle::kQuoted;
  if (c < 0x20 || c == 0x7F) {
    if (!quoted && (c == '\n' || c == '\r' || c == '\t')) {
      piece.escape[0] = '\\';
      piece.escape[1] = c == '\n' ? 'n' : c == '\r' ? 'r' : 't';
      piece.length = 2;
    } else {
      SetByteEscape(c, quoted ? HexCase::kUpper : HexCase::kLower, &piece);
    }
  } else if (quoted) {
    if (c == '"' || c == '\\') {
      piece.escape[0] = '\\';
      piece.escape[1] = static_cast<char>(c);
      piece.length = 2;
    } else if (c >= 0x80) {
      const size_t sequence = Utf8SequenceLength(text);
      if (sequence == 0) {
        // Only the first byte is escaped and consumed stays 1, so the next call judges the
        // following byte afresh: a lone E2 82 becomes \xE2\x82.
        SetByteEscape(c, HexCase::kUpper, &piece);
      } else {
        piece.consumed = sequence;
      }
    }
  } else if (c == 0xC2 && text.size() >= 2 && static_cast<unsigned char>(text[1]) >= 0x80 &&
             static_cast<unsigned char>(text[1]) <= 0x9F) {
    const unsigned char second = static_cast<unsigned char>(text[1]);
    piece.escape[0] = '\\';
    piece.escape[1] = 'u';
    piece.escape[2] = '0';
    piece.escape[3] = '0';
    piece.escape[4] = HexDigit(second >> 4);
    piece.escape[5] = HexDigit(second);
    piece.length = 6;
    piece.consumed = 2;
  }
  return piece;
}

std::string DisplayText(std::string_view text, DisplayStyle style) {
  const bool quoted = style == DisplayStyle::kQuoted;
  std::string shown;
  shown.reserve(text.size() + 2);
  if (quoted) shown += '"';
  while (!text.empty()) {
    const DisplayPiece piece = NextDisplayPiece(text, style);
    if (piece.length != 0) {
      shown.append(piece.escape, piece.length);
    } else {
      shown.append(text.substr(0, piece.consumed));
    }
    text.remove_prefix(piece.consumed);
  }
  if (quoted) shown += '"';
  return shown;
}

std::string MaskSecret(std::string_view secret) {
  constexpr size_t kVisibleBytes = 4;
  if (secret.size() <= kVisibleBytes) return std::string(secret.size(), '*');
  // The size check above keeps this from wrapping below zero. For the eight bytes x y z C3 A9 a b
  // c it gives 4, the place of A9; the loop moves on to 5, which leaves five stars and "abc".
  size_t visible_from = secret.size() - kVisibleBytes;
  // Step over the rest of a character that the cut would split.
  while (visible_from < secret.size() &&
         (static_cast<unsigned char>(secret[visible_from]) & 0xC0) == 0x80) {
    ++visible_from;
  }
  return std::string(visible_from, '*') + std::string(secret.substr(visible_from));
}

}  // namespace keldan
