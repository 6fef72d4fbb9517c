/*
 * Finds the library's own module handle and converts between UTF-8 and UTF-16, measuring first and
 * then filling, with an empty string returned for empty input and failure alike.
 */
#include <windows.h>

#include "module.h"
#include "text.h"

namespace embedding {

HINSTANCE ModuleHandle() {
  // The address of this function lies inside the embedding library, whichever
  // module loaded it.
  HMODULE module = nullptr;
  // No reference is taken on the module, so callers must not free the handle.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleHandle), &module);
  return module;
}

std::wstring Utf8ToWide(const std::string& text) {
  // The API takes an int length and fails on zero, so both cases end before the cast.
  if (text.empty() || text.size() > 0x7fffffff) return std::wstring();
  const int length = static_cast<int>(text.size());
  // An explicit length means no terminator is counted: the two bytes of U+00E9 give size 1.
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring result(static_cast<size_t>(size), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, result.data(),
                          size) != size) {
    return std::wstring();
  }
  return result;
}

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty() || text.size() > 0x7fffffff) return std::string();
  const int length = static_cast<int>(text.size());
  // An unpaired surrogate fails here; a valid pair, two units, measures 4 bytes.
  int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string result(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, result.data(), size,
                          nullptr, nullptr) != size) {
    return std::string();
  }
  return result;
}

}  // namespace embedding
