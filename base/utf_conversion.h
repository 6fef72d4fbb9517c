// The one home of UTF-8 / UTF-16 conversion, in two kinds:
//  - ConvertStrict: the whole input must be well-formed, or the conversion
//    fails with an empty result; nothing is ever replaced or cut. Pure code,
//    in both builds.
//  - ConvertLenient: Windows' own conversion (code page UTF-8, flags 0), which
//    replaces what is not well-formed by U+FFFD; fails only when Windows
//    refuses. Windows build only (utf_conversion_win.cc).
// Each kind converts both ways; the argument types say which way.
#ifndef BASE_UTF_CONVERSION_H_
#define BASE_UTF_CONVERSION_H_

#include <string>
#include <string_view>

namespace keldan {

// UTF-8 to UTF-16. Rejects lone continuation bytes, overlong forms, encoded
// surrogates, code points above U+10FFFF and sequences cut short. On failure
// *utf16 is empty and *error (when not null) is "invalid UTF-8 sequence at
// byte N", N the offset of the sequence's first byte; on success *error is
// left alone.
bool ConvertStrict(std::string_view utf8, std::u16string* utf16, std::string* error);

// UTF-16 to UTF-8. Rejects unpaired surrogates. On failure *utf8 is empty and
// *error (when not null) is "invalid UTF-16 sequence at unit N".
bool ConvertStrict(std::u16string_view utf16, std::string* utf8, std::string* error);

#ifdef _WIN32
// The same for Windows' wide strings, which hold UTF-16 in wchar_t.
bool ConvertStrict(std::string_view utf8, std::wstring* utf16, std::string* error);
bool ConvertStrict(std::wstring_view utf16, std::string* utf8, std::string* error);

// UTF-16 to UTF-8 with WideCharToMultiByte. Empty input gives true and an
// empty result. On failure *utf8 is empty and *error (when not null) is
// "failed with code " + GetLastError() when the size query gives 0 or less, or
// "failed: WideCharToMultiByte returned " + count when the conversion gives a
// count outside 1 to the queried size.
bool ConvertLenient(std::wstring_view utf16, std::string* utf8, std::string* error);

// UTF-8 to UTF-16 with MultiByteToWideChar. Empty input gives true and an
// empty result; on failure *utf16 is empty. No error text: no caller uses one.
bool ConvertLenient(std::string_view utf8, std::wstring* utf16);
#endif

}  // namespace keldan

#endif  // BASE_UTF_CONVERSION_H_
