// UTF-8 and UTF-16 conversion for the embedding's Windows calls. Invalid input
// gives the empty string.
#ifndef FLUTTER_WINDOWS_SRC_TEXT_H_
#define FLUTTER_WINDOWS_SRC_TEXT_H_

#include <string>

namespace embedding {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_TEXT_H_
