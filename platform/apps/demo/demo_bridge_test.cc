// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/demo/demo_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "firebase_core/messages.h"

namespace keldan::apps::demo {
namespace {

using firebase_core_windows::BridgeCodec;
using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using firebase_core_windows::FlutterError;
using firebase_core_windows::WrapError;
using firebase_core_windows::WrapResult;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableValue;
using ::testing::ElementsAre;

// Builds replies with the codec that the Describe functions decode with, so these tests need no
// hand-written bytes for whole responses.
std::vector<uint8_t> Encode(const EncodableValue& value) {
  return *BridgeCodec().EncodeMessage(value);
}

TEST(DemoBridgeTest, NamesAreTheArgumentsThatAreNotOptions) {
  // A single dash does not make an option, and the empty argument counts as a name; "--" on its
  // own is dropped.
  EXPECT_THAT(AppNamesFromArguments({"alpha", "--flag", "-x", "", "--", "b"}),
              ElementsAre("alpha", "-x", "", "b"));
}

TEST(DemoBridgeTest, RequestsAsTheBridgeReadsThem) {
  // A null message is one byte, not an empty request.
  EXPECT_EQ(InitializeCoreRequest(), std::vector<uint8_t>{0x00});
  auto decoded = BridgeCodec().DecodeMessage(InitializeAppRequest("a"));
  // Stops the test here on a failed decode, since the next check dereferences the pointer.
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(*decoded,
            EncodableValue(EncodableList{
                EncodableValue("a"), EncodableValue(CustomEncodableValue(CoreFirebaseOptions()))}));
}

TEST(DemoBridgeTest, RepliesAsReadableLines) {
  CoreInitializeResponse response;
  response.name = "main";
  // The key has 17 characters: the expected line masks 13 and leaves the last four. The sender ID
  // stays empty and so shows as "", while the unset database URL gives no line.
  response.options.api_key = "AIzaSecretKey1234";
  response.options.app_id = "1:2:web:3";
  response.options.project_id = "demo-project";
  response.options.storage_bucket = "bucket";
  const EncodableValue app{CustomEncodableValue(response)};

  EXPECT_THAT(
      DescribeInitializeAppReply(Encode(WrapResult(app))),
      ElementsAre("app \"main\"", "  app ID \"1:2:web:3\", project ID \"demo-project\"",
                  "  API key *************1234, sender ID \"\"", "  storage bucket \"bucket\""));
  EXPECT_THAT(DescribeInitializeAppReply(Encode(WrapError(FlutterError("code", "what")))),
              ElementsAre("error \"code\": \"what\""));
  EXPECT_THAT(DescribeInitializeAppReply({}), ElementsAre("no answer (empty reply)"));
  // These bytes must decode to a list holding one empty list, the one shape that gives "(no
  // apps)"; an empty outer list would be unreadable.
  EXPECT_THAT(DescribeInitializeCoreReply({0x0C, 0x01, 0x0C, 0x00}), ElementsAre("(no apps)"));
  EXPECT_THAT(DescribeInitializeCoreReply(Encode(WrapResult(EncodableList{app}))),
              ElementsAre("\"main\" (project \"demo-project\")"));
}

}  // namespace
}  // namespace keldan::apps::demo
