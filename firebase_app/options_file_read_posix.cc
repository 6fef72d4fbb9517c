// Reading the options file on systems other than Windows (the native test
// build): the UTF-8 path is the file's name.
#include <cstdio>
#include <memory>

#include "options_file.h"

namespace firebase {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadWholeOptionsFile(const std::string& utf8_path, const std::u16string&,
                          std::string* contents) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(utf8_path.c_str(), "rb"));
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size < 0 || static_cast<unsigned long>(size) > kMaxOptionsFileSize) return false;
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  contents->assign(static_cast<size_t>(size), '\0');
  if (size > 0 &&
      std::fread(&(*contents)[0], 1, contents->size(), file.get()) != contents->size()) {
    return false;
  }
  return true;
}

}  // namespace firebase
