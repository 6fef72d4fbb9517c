// Reading the options file on Windows: opened by its UTF-16 path, sharing
// read, write and delete access with every other opener, in binary.
#include <windows.h>

#include "options_file.h"
#include "scoped_handle.h"

namespace firebase {

bool ReadWholeOptionsFile(const std::string&, const std::u16string& utf16_path,
                          std::string* contents) {
  const std::wstring path(utf16_path.begin(), utf16_path.end());
  keldan::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;

  // The size is the offset of the end of the file.
  LARGE_INTEGER end;
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file.get(), zero, &end, FILE_END)) return false;
  if (end.QuadPart < 0 || static_cast<unsigned long long>(end.QuadPart) > kMaxOptionsFileSize) {
    return false;
  }
  if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_BEGIN)) return false;

  contents->assign(static_cast<size_t>(end.QuadPart), '\0');
  // A short read (a read error, or a file that became shorter after its size
  // was taken) fails the file: a cut JSON text must not be parsed.
  return file.ReadUpTo(&(*contents)[0], contents->size()) == contents->size();
}

}  // namespace firebase
