// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/firebase_sdk/src/log_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "base/display_text.h"

namespace firebase {
namespace {

const char* const kPrefixes[] = {
    "VERBOSE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "ASSERT: "};

// The characters of the message text kept in the buffer: one byte short of it,
// so that longer messages keep 510 characters.
constexpr size_t kMaxLogText = kLogBufferSize - 2;

// An outside text is shown in the log line style of display_text.h: its
// control characters escaped, so that it cannot start a new line, move the
// cursor or recolour a terminal; everything else as it is.
constexpr keldan::DisplayStyle kOutsideText = keldan::DisplayStyle::kLogLine;

// Collects the message into the fixed buffer, dropping what goes past the cut.
class TextWriter {
 public:
  explicit TextWriter(char (&buffer)[kLogBufferSize]) : buffer_(buffer) {}

  void Put(char c) {
    if (length_ >= kMaxLogText) return;
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F && length_ > 0 &&
        static_cast<unsigned char>(buffer_[length_ - 1]) == 0xC2) {
      // Two texts that meet (one ending in a stray 0xC2, the next starting
      // with a continuation byte) would make a C1 control in its UTF-8 form
      // that neither holds alone: it is shown escaped by the escaper, as the
      // escaper shows C1 controls. Escapes are ASCII, so the 0xC2 before is a
      // text's byte.
      const char control[] = {'\xC2', c};
      const keldan::DisplayPiece piece =
          keldan::NextDisplayPiece(std::string_view(control, 2), kOutsideText);
      --length_;
      for (size_t i = 0; i < piece.length; ++i) {
        if (length_ < kMaxLogText) buffer_[length_++] = piece.escape[i];
      }
      return;
    }
    buffer_[length_++] = c;
  }
  void Put(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) Put(text[i]);
  }
  void Pad(size_t count) {
    for (size_t i = 0; i < count && length_ < kMaxLogText; ++i) Put(' ');
  }
  void Finish() { buffer_[length_] = '\0'; }

 private:
  char (&buffer_)[kLogBufferSize];
  size_t length_ = 0;
};

// Length of an outside text once escaped.
size_t EscapedLength(std::string_view text) {
  size_t total = 0;
  while (!text.empty()) {
    const keldan::DisplayPiece piece = keldan::NextDisplayPiece(text, kOutsideText);
    total += piece.length != 0 ? piece.length : piece.consumed;
    text.remove_prefix(piece.consumed);
  }
  return total;
}

void PutEscaped(TextWriter* out, std::string_view text) {
  while (!text.empty()) {
    const keldan::DisplayPiece piece = keldan::NextDisplayPiece(text, kOutsideText);
    if (piece.length != 0) {
      out->Put(piece.escape, piece.length);
    } else {
      out->Put(text.data(), piece.consumed);
    }
    text.remove_prefix(piece.consumed);
  }
}

// An outside text (a %s or %c argument) with its field width: at most
// max_length bytes are read (a precision may bound a text with no NUL).
void PutOutsideText(TextWriter* out, const char* text, size_t max_length, bool left, size_t width) {
  if (text == nullptr) text = "(null)";
  size_t length = 0;
  while (length < max_length && text[length] != '\0') ++length;
  const std::string_view outside(text, length);
  const size_t shown = EscapedLength(outside);
  const size_t padding = width > shown ? width - shown : 0;
  if (!left) out->Pad(padding);
  PutEscaped(out, outside);
  if (left) out->Pad(padding);
}

// One conversion of the format, as written there (flags, width, precision,
// length), with any '*' already replaced by its value.
struct Conversion {
  char directive[48];
  size_t directive_length = 0;
  bool left = false;
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  char length[3] = {0};
  char type = 0;

  bool Add(const char* text, size_t count) {
    if (directive_length + count >= sizeof(directive)) return false;
    std::memcpy(directive + directive_length, text, count);
    directive_length += count;
    directive[directive_length] = '\0';
    return true;
  }
  bool AddNumber(size_t value) {
    char digits[24];
    const int count = std::snprintf(digits, sizeof(digits), "%zu", value);
    return count > 0 && Add(digits, static_cast<size_t>(count));
  }
};

size_t ReadNumber(const char** cursor) {
  size_t value = 0;
  while (**cursor >= '0' && **cursor <= '9') {
    if (value < kLogBufferSize * 16) value = value * 10 + static_cast<size_t>(**cursor - '0');
    ++*cursor;
  }
  return value;
}

// Reads one conversion after its '%'; false when it is not one this log
// formats (the message then ends there, since the arguments after it could no
// longer be matched to their conversions).
bool ReadConversion(const char** cursor, va_list* args, Conversion* conversion) {
  const char* p = *cursor;
  conversion->Add("%", 1);
  while (std::strchr("-+ #0", *p) != nullptr && *p != '\0') {
    if (*p == '-') conversion->left = true;
    if (!conversion->Add(p, 1)) return false;
    ++p;
  }
  if (*p == '*') {
    const int width = va_arg(*args, int);
    if (width < 0) {
      conversion->left = true;
      if (!conversion->Add("-", 1)) return false;
    }
    conversion->width =
        width < 0 ? 0u - static_cast<unsigned>(width) : static_cast<unsigned>(width);
    if (conversion->width > kLogBufferSize * 16) conversion->width = kLogBufferSize * 16;
    ++p;
  } else {
    conversion->width = ReadNumber(&p);
  }
  if (conversion->width != 0 && !conversion->AddNumber(conversion->width)) return false;
  if (*p == '.') {
    ++p;
    int precision = 0;
    if (*p == '*') {
      precision = va_arg(*args, int);
      ++p;
    } else {
      precision = static_cast<int>(ReadNumber(&p));
    }
    // A negative precision counts as none.
    if (precision >= 0) {
      conversion->has_precision = true;
      conversion->precision = static_cast<size_t>(precision);
      if (!conversion->Add(".", 1) || !conversion->AddNumber(conversion->precision)) return false;
    }
  }
  size_t length = 0;
  while (std::strchr("hljztL", *p) != nullptr && *p != '\0' && length < 2) {
    conversion->length[length++] = *p++;
  }
  if (!conversion->Add(conversion->length, length)) return false;
  conversion->type = *p;
  if (conversion->type == '\0' || !conversion->Add(p, 1)) return false;
  *cursor = p + 1;
  return true;
}

template <typename T>
void PutNumber(TextWriter* out, const Conversion& conversion, T value) {
  char digits[kLogBufferSize];
  const int count = std::snprintf(digits, sizeof(digits), conversion.directive, value);
  if (count > 0) out->Put(digits, std::strlen(digits));
}

// Formats one conversion; false when its type is not known.
bool PutConversion(TextWriter* out, const Conversion& conversion, va_list* args) {
  const std::string_view length(conversion.length);
  switch (conversion.type) {
    case 'd':
    case 'i':
      if (length == "l") return PutNumber(out, conversion, va_arg(*args, long)), true;
      if (length == "ll") return PutNumber(out, conversion, va_arg(*args, long long)), true;
      if (length == "j") return PutNumber(out, conversion, va_arg(*args, intmax_t)), true;
      if (length == "z") {
        return PutNumber(out, conversion, va_arg(*args, std::make_signed<size_t>::type)), true;
      }
      if (length == "t") return PutNumber(out, conversion, va_arg(*args, ptrdiff_t)), true;
      if (length.empty() || length == "h" || length == "hh") {
        return PutNumber(out, conversion, va_arg(*args, int)), true;
      }
      return false;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (length == "l") return PutNumber(out, conversion, va_arg(*args, unsigned long)), true;
      if (length == "ll") {
        return PutNumber(out, conversion, va_arg(*args, unsigned long long)), true;
      }
      if (length == "j") return PutNumber(out, conversion, va_arg(*args, uintmax_t)), true;
      if (length == "z") return PutNumber(out, conversion, va_arg(*args, size_t)), true;
      if (length == "t") {
        return PutNumber(out, conversion, va_arg(*args, std::make_unsigned<ptrdiff_t>::type)), true;
      }
      if (length.empty() || length == "h" || length == "hh") {
        return PutNumber(out, conversion, va_arg(*args, unsigned)), true;
      }
      return false;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (length == "L") return PutNumber(out, conversion, va_arg(*args, long double)), true;
      if (length.empty() || length == "l") {
        return PutNumber(out, conversion, va_arg(*args, double)), true;
      }
      return false;
    case 'p':
      if (!length.empty()) return false;
      return PutNumber(out, conversion, va_arg(*args, void*)), true;
    case 's': {
      if (!length.empty()) return false;
      const char* text = va_arg(*args, const char*);
      PutOutsideText(out, text, conversion.has_precision ? conversion.precision : SIZE_MAX,
                     conversion.left, conversion.width);
      return true;
    }
    case 'c': {
      if (!length.empty()) return false;
      const char c = static_cast<char>(va_arg(*args, int));
      PutOutsideText(out, &c, 1, conversion.left, conversion.width);
      return true;
    }
    case 'n':
      // Consumed, never written through.
      va_arg(*args, void*);
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* LogLevelPrefix(LogLevel level) {
  return level >= kLogLevelVerbose && level <= kLogLevelAssert ? kPrefixes[level] : "";
}

void FormatLogText(char (&buffer)[kLogBufferSize], const char* format, va_list args) {
  TextWriter out(buffer);
  va_list remaining;
  va_copy(remaining, args);
  const char* p = format != nullptr ? format : "";
  while (*p != '\0') {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.Put('%');
      ++p;
      continue;
    }
    Conversion conversion;
    if (!ReadConversion(&p, &remaining, &conversion) ||
        !PutConversion(&out, conversion, &remaining)) {
      break;
    }
  }
  va_end(remaining);
  out.Finish();
}

void FormatDebuggerLine(char (&buffer)[kDebuggerBufferSize], LogLevel level, const char* text) {
  // One byte short of the buffer, so at most 1,022 characters are kept.
  if (std::snprintf(buffer, kDebuggerBufferSize - 1, "%s%s", LogLevelPrefix(level), text) < 0) {
    buffer[0] = '\0';
  }
}

}  // namespace firebase
