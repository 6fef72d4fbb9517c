// Reading the options file on Windows: opened by its UTF-16 path, sharing
// read, write and delete access with every other opener, in binary.
#include <windows.h>

#include "options_file.h"

namespace firebase {
namespace {

class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle) : handle_(handle) {}
  ~HandleCloser() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

bool ReadWholeOptionsFile(const std::string&, const std::u16string& utf16_path,
                          std::string* contents) {
  const std::wstring path(utf16_path.begin(), utf16_path.end());
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  HandleCloser closer(file);

  // The size is the offset of the end of the file.
  LARGE_INTEGER end;
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(file, zero, &end, FILE_END)) return false;
  if (end.QuadPart < 0 || static_cast<unsigned long long>(end.QuadPart) > kMaxOptionsFileSize) {
    return false;
  }
  if (!SetFilePointerEx(file, zero, nullptr, FILE_BEGIN)) return false;

  contents->assign(static_cast<size_t>(end.QuadPart), '\0');
  size_t done = 0;
  while (done < contents->size()) {
    DWORD got = 0;
    if (!ReadFile(file, &(*contents)[done], static_cast<DWORD>(contents->size() - done), &got,
                  nullptr) ||
        got == 0) {
      return false;  // a read error or a file that became shorter
    }
    done += got;
  }
  return true;
}

}  // namespace firebase
