// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test helper: makes an empty folder of its own the working directory while it
// lives, so that the app module finds no options file unless a test writes
// one; puts the previous working directory back and removes the folder after.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_TEMP_WORKING_DIRECTORY_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_TEMP_WORKING_DIRECTORY_H_

#include <filesystem>
#include <string>
#include <system_error>

namespace keldan {
namespace test {

class TempWorkingDirectory {
 public:
  // name must be unique among the tests that may run at the same time.
  explicit TempWorkingDirectory(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / name),
        previous_(std::filesystem::current_path()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~TempWorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  TempWorkingDirectory(const TempWorkingDirectory&) = delete;
  TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace test
}  // namespace keldan

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_TEMP_WORKING_DIRECTORY_H_
