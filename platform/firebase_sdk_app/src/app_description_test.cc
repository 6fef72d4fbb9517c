// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/firebase_sdk_app/src/app_description.h"

#include "firebase/app.h"  // MaskApiKey
#include "gtest/gtest.h"

namespace firebase {
namespace {

TEST(MaskApiKey, KeepsOnlyTheLastFourBytesWithoutSplittingACharacter) {
  const struct {
    const char* key;
    const char* masked;
  } kCases[] = {
      {"", ""},
      {"abc", "***"},
      {"abcd", "****"},
      {"abcde", "*bcde"},
      {"AIzaSyD-made-up-key-1234", "********************1234"},
      // "é" is two bytes; the last four bytes start inside it.
      {"xyz\xC3\xA9"
       "abc",
       "*****abc"},
      {"xy\xC3\xA9"
       "ab",
       "**\xC3\xA9"
       "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MaskApiKey(c.key), c.masked);
  }
}

TEST(DescribeAddedApp, NamesEveryOptionWithTheKeyMasked) {
  AppOptionSet options;
  options.api_key = "secret-key-9876";
  options.app_id = "1:2:android:3";
  options.database_url = "https://db";
  options.messaging_sender_id = "42";
  options.storage_bucket = "bucket";
  options.project_id = "proj";
  EXPECT_EQ(DescribeAddedApp("shop%s", options, 0xAB),
            "Added app name=shop%s: options, api_key=***********9876, app_id=1:2:android:3, "
            "database_url=https://db, messaging_sender_id=42, storage_bucket=bucket, "
            "project_id=proj (0x000000ab)");
}

}  // namespace
}  // namespace firebase
