// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The one home of UTF-8 / UTF-16 conversion and UTF-8 validation, in three
// kinds:
//  - strict: the whole input must be well-formed, or the conversion fails;
//    nothing is ever replaced or cut. Pure code, in both builds.
//  - replacing: what is not well-formed becomes U+FFFD; never fails. Pure.
//  - lenient: Windows' own conversion (code page UTF-8, flags 0), which
//    replaces what is not well-formed by U+FFFD; fails only when Windows
//    refuses. Windows build only (utf_conversion_win.cc).
// The argument types say which way a function converts.
#ifndef BASE_INCLUDE_BASE_UTF_CONVERSION_H_
#define BASE_INCLUDE_BASE_UTF_CONVERSION_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/status.h"

namespace keldan {

// The length (1 to 4) of the well-formed UTF-8 sequence at the start of text;
// 0 when text is empty or starts with anything else: a lone continuation
// byte, an overlong form, an encoded surrogate, a code point above U+10FFFF or
// a sequence cut short.
size_t Utf8SequenceLength(std::string_view text);

// UTF-8 to UTF-16; fails on anything Utf8SequenceLength rejects, with the
// message "invalid UTF-8 sequence at byte N", N the offset of the sequence's
// first byte.
StatusOr<std::u16string> ToUtf16Strict(std::string_view utf8);

// UTF-16 to UTF-8; fails on an unpaired surrogate, with the message "invalid
// UTF-16 sequence at unit N".
StatusOr<std::string> ToUtf8Strict(std::u16string_view utf16);

// UTF-16 to UTF-8, an unpaired surrogate becoming U+FFFD.
std::string ToUtf8Replacing(std::u16string_view utf16);

// UTF-8 as well-formed UTF-8: every byte that does not belong to a
// well-formed sequence becomes U+FFFD; the rest stays as it is.
std::string ToUtf8Replacing(std::string_view utf8);

#ifdef _WIN32
// The strict conversions for Windows' wide strings, which hold UTF-16 in
// wchar_t.
StatusOr<std::wstring> ToWideStrict(std::string_view utf8);
StatusOr<std::string> ToUtf8Strict(std::wstring_view utf16);

// UTF-16 to UTF-8 with WideCharToMultiByte. Empty input gives an empty
// result. Fails with "failed with code " + GetLastError() when the size query
// gives 0 or less, or "failed: WideCharToMultiByte returned " + count when the
// conversion gives a count outside 1 to the queried size.
StatusOr<std::string> ToUtf8Lenient(std::wstring_view utf16);

// UTF-8 to UTF-16 with MultiByteToWideChar. Empty input gives an empty
// result; fails with the same kinds of message as ToUtf8Lenient.
StatusOr<std::wstring> ToWideLenient(std::string_view utf8);

// The four conversions above for callers to whom a failure means only "no
// text": the converted text, or the empty string when the conversion fails or
// memory runs out. They never throw.
std::wstring ToWideStrictOrEmpty(std::string_view utf8);
std::string ToUtf8StrictOrEmpty(std::wstring_view utf16);
std::wstring ToWideLenientOrEmpty(std::string_view utf8);
std::string ToUtf8LenientOrEmpty(std::wstring_view utf16);
#endif

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_UTF_CONVERSION_H_
