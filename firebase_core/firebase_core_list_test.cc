// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// initializeCore describes every app of the process, so this test runs in a
// process of its own that starts with no apps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebase_core/core_host_api.h"
#include "firebase_core/firebase_core_plugin.h"
#include "firebase_core/messages.h"
#include "tests/support/fake_messenger.h"
#include "tests/support/temp_working_directory.h"

namespace firebase_core_windows {
namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;
using Bytes = std::vector<uint8_t>;

const std::string kCore =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";

Bytes Only(const std::vector<Bytes>& replies) {
  EXPECT_EQ(replies.size(), 1u);
  return replies.empty() ? Bytes() : replies[0];
}

TEST(InitializeCoreTest, ListsAppsInByteOrderWithTheDefaultAppLast) {
  keldan::test::TempWorkingDirectory working_dir("keldan-list-test-cwd");

  keldan::test::FakeMessenger messenger;
  FirebaseCorePlugin plugin;
  FirebaseCoreHostApi::BindChannels(&messenger, &plugin, "");
  const std::string initialize_core = kCore + "initializeCore";

  // No apps yet; any message, even an undecodable-looking one, is not read.
  EXPECT_EQ(Only(messenger.Deliver(initialize_core, {0x00})), (Bytes{0x0C, 0x01, 0x0C, 0x00}));

  CoreFirebaseOptions options;
  options.api_key = "key";
  options.app_id = "id";
  options.project_id = "project";
  // Names compare as unsigned bytes: UTF-8 lead bytes (0xC3, 0xE2) sort after
  // every ASCII letter, and 0xC3 before 0xE2.
  for (const char* name : {"b", "__FIRAPP_DEFAULT", "\xE2\x82\xAC", "a", "\xC3\xA9", "B", "z"}) {
    EncodableList request{EncodableValue(name), EncodableValue(CustomEncodableValue(options))};
    Bytes reply = Only(messenger.Deliver(kCore + "initializeApp",
                                         *BridgeCodec().EncodeMessage(EncodableValue(request))));
    ASSERT_EQ(reply.at(2), 0x82) << name;
  }

  Bytes reply = Only(messenger.Deliver(initialize_core, {}));
  auto decoded = BridgeCodec().DecodeMessage(reply.data(), reply.size());
  ASSERT_NE(decoded, nullptr);
  const auto& envelope = std::get<EncodableList>(*decoded);
  ASSERT_EQ(envelope.size(), 1u);
  std::vector<std::string> names;
  for (const EncodableValue& value : std::get<EncodableList>(envelope[0])) {
    names.push_back(std::get<CustomEncodableValue>(value).Get<CoreInitializeResponse>().name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "z", "\xC3\xA9", "\xE2\x82\xAC",
                                             "__FIRAPP_DEFAULT"}));
}

}  // namespace
}  // namespace firebase_core_windows
