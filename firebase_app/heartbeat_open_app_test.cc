// The heartbeat as app creation starts it: one controller and one update per
// new app, none for an app that already exists.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "date_provider.h"
#include "firebase/app.h"
#include "firebase/library_registry.h"
#include "gtest/gtest.h"
#include "heartbeat_controller.h"
#include "heartbeat_record.h"
#include "store_paths.h"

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
  const std::wstring path = StoreFilePath("." + name, Logger());
  ASSERT_NE(NativeToUtf8(path, nullptr).find("/firebase-heartbeat/heartbeats-heartbeatopen-app-test"),
            std::string::npos);
  DeleteFileW(path.c_str());

  App* app = OpenApp(options, name);
  ASSERT_NE(app, nullptr);
  ASSERT_NE(app->heartbeat_controller(), nullptr);
  app->heartbeat_controller()->WaitUntilIdle();
  const std::vector<uint8_t> bytes = ReadBytes(path);
  HeartbeatRecord record = DecodeHeartbeatRecord(bytes.data(), bytes.size());
  const std::string today = DateProviderImpl().CurrentDay();
  EXPECT_EQ(record.latest_day, today);
  EXPECT_EQ(record.days_by_agent[AgentString()], std::vector<std::string>({today}));
  EXPECT_EQ(record.days_by_agent.size(), 1u);

  // A second controller would make the removed file anew when it is built.
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  EXPECT_EQ(OpenApp(options, name), app);
  app->heartbeat_controller()->WaitUntilIdle();
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
