// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/firebase_sdk_app/src/app_description.h"

#include "gtest/gtest.h"

namespace firebase {
namespace {

// Pins the whole line for one set of options: the 15-character key shows 11 stars and its last
// four characters, the "%s" in the name stays literal, and 0xAB is padded to eight hex digits.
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
