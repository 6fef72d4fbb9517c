// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The heartbeat as app creation starts it: one controller and one update per
// new app, none for an app that already exists.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/utf_conversion.h"
#include "firebase/app.h"
#include "firebase/library_registry.h"
#include "firebase_app/heartbeat_record.h"
#include "firebase_app/heartbeat_testing.h"
#include "firebase_app/inspection.h"
#include "gtest/gtest.h"

namespace firebase {
namespace heartbeat {
namespace {

std::vector<uint8_t> ReadBytes(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return bytes;
  int byte;
  while ((byte = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(byte));
  fclose(file);
  return bytes;
}

TEST(OpenAppHeartbeat, SameNameTwiceRecordsOnce) {
  AppOptionSet options;
  options.app_id = "1:123:windows:abc";
  options.api_key = "key";
  options.project_id = "project";
  const std::string name = "heartbeat.open-app-test";
  const keldan::StatusOr<std::string> folder = StoreFolder();
  ASSERT_TRUE(folder.ok()) << folder.status().message();
  const std::string utf8_path = *folder + "/" + StoreFileName("." + name);
  ASSERT_NE(utf8_path.find("/firebase-heartbeat/heartbeats-heartbeatopen-app-test"),
            std::string::npos);
  const std::wstring path = keldan::ToWideLenientOrEmpty(utf8_path);
  DeleteFileW(path.c_str());

  App* app = OpenApp(options, name);
  ASSERT_NE(app, nullptr);
  ASSERT_NE(app->heartbeat_controller(), nullptr);
  WaitUntilIdle(*app->heartbeat_controller());
  const std::vector<uint8_t> bytes = ReadBytes(path);
  HeartbeatRecord record = DecodeHeartbeatRecord(bytes.data(), bytes.size());
  const std::string today = DateProviderImpl().CurrentDay();
  EXPECT_EQ(record.latest_day, today);
  EXPECT_EQ(record.days_by_agent[AgentString()], std::vector<std::string>({today}));
  EXPECT_EQ(record.days_by_agent.size(), 1u);

  // A second controller would make the removed file anew when it is built.
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  EXPECT_EQ(OpenApp(options, name), app);
  WaitUntilIdle(*app->heartbeat_controller());
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
