// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The kinds of failure of the whole-file reader that its callers act on (the
// heartbeat store tells a missing file, one held by another opener and one too
// large apart).
#include "base/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "base/scoped_handle.h"
#endif

namespace keldan {
namespace {

class WholeFileTest : public ::testing::Test {
 protected:
  WholeFileTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("keldan-whole-file-test-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
  }
  ~WholeFileTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The path of a file in the test's folder holding `bytes` bytes.
  std::filesystem::path FileOf(size_t bytes) {
    const std::filesystem::path path = folder_ / ("file-" + std::to_string(bytes));
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(WholeFileTest, SaysWhyAFileIsNotRead) {
  const struct {
    const char* label;
    std::filesystem::path path;
    StatusCode code;
  } kCases[] = {
      {"read whole", FileOf(16), StatusCode::kOk},
      {"as large as allowed", FileOf(32), StatusCode::kOk},
      {"empty", FileOf(0), StatusCode::kOk},
      {"larger than allowed", FileOf(33), StatusCode::kTooLarge},
      {"missing", folder_ / "missing", StatusCode::kUnavailable},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const StatusOr<std::string> read = ReadWholeFile(c.path.u8string(), 32);
    EXPECT_EQ(read.status().code(), c.code) << read.status().message();
    if (read.ok()) {
      EXPECT_EQ(*read, std::string(std::filesystem::file_size(c.path), 'x'));
    }
  }
}

#ifdef _WIN32
TEST_F(WholeFileTest, AFileHeldByAnOpenerThatSharesNothingIsInUse) {
  const std::filesystem::path path = FileOf(8);
  const ScopedHandle holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  const StatusOr<std::string> read = ReadWholeFile(path.wstring(), 32);
  EXPECT_EQ(read.status().code(), StatusCode::kInUse);
  EXPECT_NE(read.status().system_error(), 0u);
}
#endif

}  // namespace
}  // namespace keldan
