// keldan-doctor on Windows: arguments arrive as UTF-16 and are passed on as
// UTF-8; the stores live under the user's local application data folder.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "doctor.h"
#include "store_paths.h"

namespace keldan_doctor {
namespace {

class WindowsSystem : public DoctorSystem {
 public:
  std::string ToolFolder() const override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return ".";
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) path.resize(slash);
    const std::string folder = firebase::heartbeat::NativeToUtf8(path, nullptr);
    return folder.empty() ? std::string(".") : folder;
  }

  bool StoresInWinePrefix() const override { return false; }
  std::string DefaultWinePrefix() const override { return std::string(); }

  // The program's own lookup, without making the folder.
  bool StoreFolder(const std::string&, std::string* folder, std::string* error) const override {
    std::string error_text;
    *folder = firebase::heartbeat::AppDataDir(firebase::heartbeat::kStoreFolderName,
                                              /*create=*/false, &error_text);
    if (folder->empty()) {
      *error = error_text.empty() ? "the local application data folder is not known."
                                  : error_text;
      return false;
    }
    return true;
  }
};

}  // namespace
}  // namespace keldan_doctor

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(firebase::heartbeat::NativeToUtf8(argv[i], nullptr));
  }
  std::string out, err;
  keldan_doctor::WindowsSystem system;
  const int code = keldan_doctor::RunDoctor(arguments, system, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
