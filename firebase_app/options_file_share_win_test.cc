// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Windows only: the options file is read while other handles hold it open for
// writing and deleting.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "base/scoped_handle.h"
#include "firebase_app/options_file.h"
#include "gtest/gtest.h"

namespace firebase {
namespace {

TEST(ReadOptionsFileWindows, ReadsAFileThatOthersHoldOpenForWriting) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "keldan-options-share-test.json";
  std::ofstream(path, std::ios::binary)
      << R"({"project_info": {"project_id": "p"}, "client": [{"client_info":
            {"mobilesdk_app_id": "a", "android_client_info": {"package_name": "x"}},
            "api_key": [{"current_key": "k"}]}]})";
  keldan::ScopedHandle other(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(other.valid());
  AppOptionSet options;
  EXPECT_TRUE(ReadOptionsFile(path.u8string(), &options));
  EXPECT_EQ(options.api_key, "k");
  other.Close();
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace firebase
