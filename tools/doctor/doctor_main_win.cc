// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor on Windows: arguments arrive as UTF-16 and are passed on as
// UTF-8; the stores live under the user's local application data folder.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/executable_folder.h"
#include "base/utf_conversion.h"
#include "firebase_app/inspection.h"
#include "tools/doctor/doctor.h"

namespace keldan::doctor {
namespace {

class WindowsSystem : public DoctorSystem {
 public:
  std::string ToolFolder() const override {
    const keldan::StatusOr<std::wstring> folder = keldan::ExecutableFolder();
    const std::string utf8 =
        folder.ok() ? keldan::ToUtf8Lenient(*folder).value_or(std::string()) : std::string();
    return utf8.empty() ? std::string(".") : utf8;
  }

  bool StoresInWinePrefix() const override { return false; }
  std::string DefaultWinePrefix() const override { return std::string(); }

  // The program's own lookup, without making the folder.
  keldan::StatusOr<std::string> StoreFolder(const std::string&) const override {
    return firebase::heartbeat::StoreFolder();
  }
};

}  // namespace
}  // namespace keldan::doctor

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(keldan::ToUtf8Lenient(argv[i]).value_or(std::string()));
  }
  std::string out, err;
  keldan::doctor::WindowsSystem system;
  const int code =
      keldan::doctor::RunDoctor(arguments, keldan::doctor::ThisDoctor(), system, &out, &err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}
