// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The wide-string forms of the strict conversion and the lenient conversion,
// which is Windows' own.
#include <windows.h>

#include <climits>
#include <new>

#include "base/utf_conversion.h"

namespace keldan {
namespace {

// wchar_t is a 16-bit UTF-16 code unit on Windows, so the strict decoder
// reads and writes wide strings through char16_t views of the same units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings hold UTF-16 units");

Status CodeFailure(DWORD code) { return Failure("failed with code " + std::to_string(code)); }

// Drops the failure's message and gives an empty text instead, so callers cannot tell a failure
// from empty input. Running out of memory, during the conversion or while its result is copied
// out, ends the same way.
template <typename Text, typename Input>
Text OrEmpty(StatusOr<Text> (*convert)(Input), Input input) noexcept {
  try {
    return convert(input).value_or(Text());
  } catch (const std::bad_alloc&) {
    return Text();
  }
}

}  // namespace

StatusOr<std::wstring> ToWideStrict(std::string_view utf8) {
  StatusOr<std::u16string> units = ToUtf16Strict(utf8);
  if (!units.ok()) return units.status();
  // Copies unit by unit; both types are 16 bits wide, so no value changes and a surrogate pair
  // stays two units.
  return std::wstring(units->begin(), units->end());
}

StatusOr<std::string> ToUtf8Strict(std::wstring_view utf16) {
  // The u16string_view argument selects the pure overload, so this is no recursion. The view
  // covers the caller's own units without a copy.
  return ToUtf8Strict(
      std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

StatusOr<std::string> ToUtf8Lenient(std::wstring_view utf16) {
  // Answered before the call, since Windows treats a length of 0 as an error.
  if (utf16.empty()) return std::string();
  // The Windows call takes the length as an int, where -1 would mean NUL-terminated text, so a
  // longer input is refused before the cast.
  if (utf16.size() > static_cast<size_t>(INT_MAX)) return CodeFailure(ERROR_INVALID_PARAMETER);
  const int length = static_cast<int>(utf16.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return CodeFailure(GetLastError());
  std::string result(static_cast<size_t>(size), '\0');
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, &result[0], size, nullptr, nullptr);
  // Checked before the resize, where a negative count cast to size_t would become a huge length.
  if (written < 1 || written > size) {
    return Failure("failed: WideCharToMultiByte returned " + std::to_string(written));
  }
  result.resize(static_cast<size_t>(written));
  return result;
}

StatusOr<std::wstring> ToWideLenient(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > static_cast<size_t>(INT_MAX)) return CodeFailure(ERROR_INVALID_PARAMETER);
  const int length = static_cast<int>(utf8.size());
  // Counts UTF-16 units, not characters: the four bytes F0 9F 98 80 need 2.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (size <= 0) return CodeFailure(GetLastError());
  std::wstring result(static_cast<size_t>(size), L'\0');
  const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &result[0], size);
  if (written < 1 || written > size) {
    return Failure("failed: MultiByteToWideChar returned " + std::to_string(written));
  }
  result.resize(static_cast<size_t>(written));
  return result;
}

std::wstring ToWideStrictOrEmpty(std::string_view utf8) {
  return OrEmpty<std::wstring, std::string_view>(&ToWideStrict, utf8);
}

std::string ToUtf8StrictOrEmpty(std::wstring_view utf16) {
  // The explicit template arguments pick the wstring_view overload of ToUtf8Strict, whose name
  // alone would be ambiguous here.
  return OrEmpty<std::string, std::wstring_view>(&ToUtf8Strict, utf16);
}

std::wstring ToWideLenientOrEmpty(std::string_view utf8) {
  // Malformed bytes do not empty this result: "a\xFF" keeps its a, followed by U+FFFD, where
  // ToWideStrictOrEmpty gives nothing.
  return OrEmpty<std::wstring, std::string_view>(&ToWideLenient, utf8);
}

std::string ToUtf8LenientOrEmpty(std::wstring_view utf16) {
  return OrEmpty<std::string, std::wstring_view>(&ToUtf8Lenient, utf16);
}

}  // namespace keldan
