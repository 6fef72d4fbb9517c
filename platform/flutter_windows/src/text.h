// UTF-8 and UTF-16 for the embedding's Windows calls and messages: the strict
// conversion, with invalid input giving the empty string.
#ifndef FLUTTER_WINDOWS_SRC_TEXT_H_
#define FLUTTER_WINDOWS_SRC_TEXT_H_

#include <string>

#include "utf_conversion.h"

namespace embedding {

inline std::wstring Utf8ToWide(const std::string& text) {
  std::wstring wide;
  keldan::ConvertStrict(text, &wide, nullptr);
  return wide;
}

inline std::string WideToUtf8(const std::wstring& text) {
  std::string utf8;
  keldan::ConvertStrict(text, &utf8, nullptr);
  return utf8;
}

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_TEXT_H_
