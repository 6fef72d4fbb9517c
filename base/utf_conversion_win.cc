// The wide-string forms of the strict conversion and the lenient conversion,
// which is Windows' own.
#include <windows.h>

#include <climits>

#include "utf_conversion.h"

namespace keldan {
namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

// wchar_t is a 16-bit UTF-16 code unit on Windows, so the strict decoder
// reads and writes wide strings through char16_t views of the same units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings hold UTF-16 units");

bool ConvertStrict(std::string_view utf8, std::wstring* utf16, std::string* error) {
  std::u16string units;
  const bool ok = ConvertStrict(utf8, &units, error);
  utf16->assign(units.begin(), units.end());
  return ok;
}

bool ConvertStrict(std::wstring_view utf16, std::string* utf8, std::string* error) {
  return ConvertStrict(
      std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()), utf8,
      error);
}

bool ConvertLenient(std::wstring_view utf16, std::string* utf8, std::string* error) {
  utf8->clear();
  if (utf16.empty()) return true;
  if (utf16.size() > static_cast<size_t>(INT_MAX)) {
    SetError(error, "failed with code " + std::to_string(ERROR_INVALID_PARAMETER));
    return false;
  }
  const int length = static_cast<int>(utf16.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    SetError(error, "failed with code " + std::to_string(GetLastError()));
    return false;
  }
  std::string result(static_cast<size_t>(size), '\0');
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, &result[0], size, nullptr, nullptr);
  if (written < 1 || written > size) {
    SetError(error, "failed: WideCharToMultiByte returned " + std::to_string(written));
    return false;
  }
  result.resize(static_cast<size_t>(written));
  *utf8 = std::move(result);
  return true;
}

bool ConvertLenient(std::string_view utf8, std::wstring* utf16) {
  utf16->clear();
  if (utf8.empty()) return true;
  if (utf8.size() > static_cast<size_t>(INT_MAX)) return false;
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (size <= 0) return false;
  std::wstring result(static_cast<size_t>(size), L'\0');
  const int written = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &result[0], size);
  if (written < 1 || written > size) return false;
  result.resize(static_cast<size_t>(written));
  *utf16 = std::move(result);
  return true;
}

}  // namespace keldan
