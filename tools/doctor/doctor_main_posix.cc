// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor on Linux: the stores live in a Wine prefix. Both the shipped
// doctor and the developer's are this program with their own commands.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "firebase_app/inspection.h"
#include "tools/doctor/doctor.h"
#include "tools/doctor/run_prefix.h"

namespace keldan::doctor {
namespace {

// The one reader of the environment: a variable's value, empty when it is not
// set. Nothing in the doctor changes its environment, so reading it from any
// thread is safe.
std::string EnvironmentValue(const char* variable) {
  const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe)
  return value == nullptr ? std::string() : std::string(value);
}

class PosixSystem : public DoctorSystem {
 public:
  std::string ToolFolder() const override {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().u8string();
  }

  bool StoresInWinePrefix() const override { return true; }

  std::string DefaultWinePrefix() const override { return RunPrefix(&EnvironmentValue); }

  // Wine gives the Windows user the Linux user's name.
  keldan::StatusOr<std::string> StoreFolder(const std::string& wine_prefix) const override {
    if (wine_prefix.empty()) {
      return keldan::Failure("no Wine prefix: give one with --prefix, or set WINEPREFIX or HOME.");
    }
    std::string user;
    // getpwuid_r: the caller's own buffer, where getpwuid would share one with
    // every thread.
    passwd entry{};
    passwd* found = nullptr;
    const long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr) {
      user = found->pw_name;
    } else {
      user = EnvironmentValue("USER");
    }
    if (user.empty()) {
      return keldan::Failure(
          "cannot tell the user name that Wine uses: give the store folder as PATH.");
    }
    return wine_prefix + "/drive_c/users/" + user + "/AppData/Local/" +
           firebase::heartbeat::kStoreFolderName;
  }
};

}  // namespace
}  // namespace keldan::doctor

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string out, err;
  keldan::doctor::PosixSystem system;
  const int code =
      keldan::doctor::RunDoctor(arguments, keldan::doctor::ThisDoctor(), system, &out, &err);
  // The report goes out last: a stream that cannot take it has no other place
  // to be told, and the exit code still gives the doctor's verdict.
  std::fwrite(out.data(), 1, out.size(), stdout);  // NOLINT(cert-err33-c)
  std::fwrite(err.data(), 1, err.size(), stderr);  // NOLINT(cert-err33-c)
  return code;
}
