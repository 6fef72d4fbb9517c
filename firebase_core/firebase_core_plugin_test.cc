// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_core/firebase_core_plugin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firebase/app.h"
#include "firebase/log.h"
#include "firebase_core/core_host_api.h"
#include "firebase_core/messages.h"
#include "tests/support/fake_messenger.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_directory.h"

namespace firebase_core_windows {
namespace {

using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using Bytes = std::vector<uint8_t>;

// Drives the plugin through its channels: a request is encoded, delivered to a fake messenger
// under the full channel name, and the reply bytes are decoded or compared. BridgeTest binds one
// plugin to both interfaces before each test; Call insists on a single reply, and InitializeApp
// also unpacks a successful one. Opened apps outlive the test that opened them, so each test that
// opens an app uses a name of its own. What a reply leaves out is checked on the app itself
// through firebase::GetApp. The last test replaces the plugin with a host that throws.
const std::string kCore =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
const std::string kApp = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";
// The prefixes above must stay defined first: strings within one source file are constructed in
// the order of their definitions.
const std::string kInitializeApp = kCore + "initializeApp";
const std::string kInitializeCore = kCore + "initializeCore";
const std::string kOptionsFromResource = kCore + "optionsFromResource";
const std::string kDataCollection = kApp + "setAutomaticDataCollectionEnabled";
const std::string kResourceManagement = kApp + "setAutomaticResourceManagementEnabled";
const std::string kDelete = kApp + "delete";

using keldan::test::Hex;

// The codec's result is dereferenced unchecked, so value must be one that it can encode.
Bytes Encode(const EncodableValue& value) { return *BridgeCodec().EncodeMessage(value); }

// Bytes that do not decode become a marker text, so a test that then asks for a list fails with an
// exception instead of reading through null.
EncodableValue Decode(const Bytes& bytes) {
  auto value = BridgeCodec().DecodeMessage(bytes.data(), bytes.size());
  return value ? *value : EncodableValue(std::string("<undecodable>"));
}

// The defaults fill in the App ID and project ID, so a test leaves a required option out by
// passing an empty text for it.
CoreFirebaseOptions Options(const std::string& api_key, const std::string& app_id = "app-id",
                            const std::string& project_id = "project") {
  CoreFirebaseOptions options;
  options.api_key = api_key;
  options.app_id = app_id;
  options.messaging_sender_id = "sender";
  options.project_id = project_id;
  return options;
}

Bytes InitializeAppRequest(const std::string& name, const CoreFirebaseOptions& options) {
  return Encode(EncodableList{EncodableValue(name), EncodableValue(CustomEncodableValue(options))});
}

// The app module reads its options file from the working directory: the tests
// run in an empty one, so nothing completes missing options.
class BridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One directory serves the whole suite: it is made before the first test and deleted after the
    // last.
    working_dir_ = new keldan::test::TempWorkingDirectory("keldan-bridge-test-cwd");
  }
  static void TearDownTestSuite() {
    delete working_dir_;
    working_dir_ = nullptr;
  }

  void SetUp() override {
    // The messenger and plugin are new for each test, so the channels must be bound again each
    // time.
    FirebaseCoreHostApi::BindChannels(&messenger_, &plugin_, "");
    FirebaseAppHostApi::BindChannels(&messenger_, &plugin_, "");
  }

  // The one reply sent for message on channel.
  Bytes Call(const std::string& channel, const Bytes& message) {
    std::vector<Bytes> replies = messenger_.Deliver(channel, message);
    // Catches a handler that answers twice or not at all. The check does not end the test, so the
    // return below must cope with an empty list.
    EXPECT_EQ(replies.size(), 1u) << channel;
    return replies.empty() ? Bytes() : replies.front();
  }

  // The response of a successful initializeApp reply.
  CoreInitializeResponse InitializeApp(const std::string& name,
                                       const CoreFirebaseOptions& options) {
    EncodableValue reply = Decode(Call(kInitializeApp, InitializeAppRequest(name, options)));
    const auto& envelope = std::get<EncodableList>(reply);
    // An error envelope has three elements and fails here; reading its leading text as a record
    // then throws.
    EXPECT_EQ(envelope.size(), 1u);
    return std::get<CustomEncodableValue>(envelope.at(0)).Get<CoreInitializeResponse>();
  }

  // Static because the suite's set-up functions are static, and a pointer so that the directory is
  // not made before the suite starts.
  static keldan::test::TempWorkingDirectory* working_dir_;
  keldan::test::FakeMessenger messenger_;
  FirebaseCorePlugin plugin_;
};

keldan::test::TempWorkingDirectory* BridgeTest::working_dir_ = nullptr;

TEST_F(BridgeTest, BindsTheSixChannelsInOrderAndUnbindsWithoutHost) {
  // The core channels come first because SetUp binds that interface first.
  EXPECT_THAT(messenger_.bound(),
              ::testing::ElementsAre(kInitializeApp, kInitializeCore, kOptionsFromResource,
                                     kDataCollection, kResourceManagement, kDelete));
  // A null api takes the handlers off the same channel names that SetUp bound.
  FirebaseCoreHostApi::BindChannels(&messenger_, nullptr, "");
  FirebaseAppHostApi::BindChannels(&messenger_, nullptr, "");
  for (const std::string& channel : messenger_.bound())
    EXPECT_FALSE(messenger_.HasHandler(channel));

  // A suffix yields a separate channel name, the base name followed by ".suffix", so this binding
  // does not touch the plain "delete" channel.
  FirebaseAppHostApi::BindChannels(&messenger_, &plugin_, "suffix");
  EXPECT_TRUE(messenger_.HasHandler(kDelete + ".suffix"));
}

// One malformed request and the error text expected for it. The channel is a pointer to one of the
// constants above, and the label identifies the case when it fails.
struct ArgumentCase {
  const char* label;
  const std::string* channel;
  EncodableValue message;
  const char* error;
};

// Null arguments have texts that name the argument. The others are the Windows C++ library's own
// exception texts: "invalid vector subscript" for a list that is too short, "bad variant access"
// for a value of the wrong type, and "Bad any_cast" for the wrong record.
TEST_F(BridgeTest, FailedArgumentChecksAnswerWithTheErrorEnvelopeOfTheirText) {
  const EncodableValue options{CustomEncodableValue(Options("k"))};
  CoreInitializeResponse response;
  response.name = "x";
  // A response record where an options record belongs: it encodes, decodes and counts as a custom
  // value, so only the cast to the record type can reject it.
  const EncodableValue wrong_record{CustomEncodableValue(response)};
  const EncodableValue name("a");
  const ArgumentCase cases[] = {
      {"empty list", &kDelete, EncodableList{}, "invalid vector subscript"},
      {"null name", &kDelete, EncodableList{EncodableValue()}, "app_name_arg unexpectedly null."},
      {"not a list", &kDelete, EncodableValue("a"), "bad variant access"},
      {"null message", &kDelete, EncodableValue(), "bad variant access"},
      {"name not a string", &kDelete, EncodableList{EncodableValue(7)}, "bad variant access"},
      {"null flag", &kDataCollection, EncodableList{name, EncodableValue()},
       "enabled_arg unexpectedly null."},
      {"no flag", &kDataCollection, EncodableList{name}, "invalid vector subscript"},
      {"integer flag", &kDataCollection, EncodableList{name, EncodableValue(1)},
       "bad variant access"},
      {"null flag, resource management", &kResourceManagement,
       EncodableList{name, EncodableValue()}, "enabled_arg unexpectedly null."},
      {"no flag, resource management", &kResourceManagement, EncodableList{name},
       "invalid vector subscript"},
      {"string flag, resource management", &kResourceManagement,
       EncodableList{name, EncodableValue("true")}, "bad variant access"},
      {"name checked before flag", &kResourceManagement,
       EncodableList{EncodableValue(), EncodableValue()}, "app_name_arg unexpectedly null."},
      {"no name", &kResourceManagement, EncodableList{}, "invalid vector subscript"},
      {"no request", &kInitializeApp, EncodableList{name}, "invalid vector subscript"},
      {"null request", &kInitializeApp, EncodableList{name, EncodableValue()},
       "initialize_app_request_arg unexpectedly null."},
      {"request not custom", &kInitializeApp, EncodableList{name, EncodableValue("x")},
       "bad variant access"},
      {"request of the other record", &kInitializeApp, EncodableList{name, wrong_record},
       "Bad any_cast"},
      {"name checked before request", &kInitializeApp, EncodableList{EncodableValue(1), options},
       "bad variant access"},
  };
  for (const ArgumentCase& c : cases) {
    // Comparing encoded bytes covers the whole envelope: the text as code, "Error" as message and
    // null details.
    EXPECT_EQ(Call(*c.channel, Encode(c.message)), Encode(WrapError(std::string_view(c.error))))
        << c.label;
  }
  // The error envelope byte for byte.
  EXPECT_EQ(Call(kDelete, Hex("0C0100")),
            Hex("0C03071F"
                "6170705F6E616D655F61726720756E65787065637465646C79206E756C6C2E"
                "0705"
                "4572726F72"
                "00"));
}

TEST_F(BridgeTest, SettingsAndDeleteSucceedWithoutEffect) {
  // A list holding a single null, the result envelope of an operation that has nothing to return.
  const Bytes success = Hex("0C0100");
  const EncodableValue extra("extra");
  // The app need not exist for its deletion to succeed.
  EXPECT_EQ(Call(kDelete, Encode(EncodableList{EncodableValue("never-created")})), success);
  // Elements beyond the expected arguments are ignored: three extra texts do not change the
  // answer.
  EXPECT_EQ(Call(kDataCollection, Encode(EncodableList{EncodableValue("a"), EncodableValue(true),
                                                       extra, extra, extra})),
            success);
  EXPECT_EQ(
      Call(kResourceManagement, Encode(EncodableList{EncodableValue("a"), EncodableValue(false)})),
      success);

  InitializeApp("deleted", Options("k"));
  EXPECT_EQ(Call(kDelete, Encode(EncodableList{EncodableValue("deleted")})), success);
  // The app is still found after a successful delete, because the operation only answers and
  // removes nothing.
  EXPECT_NE(firebase::GetApp("deleted"), nullptr);
}

// The second request differs in API key and App ID, yet both responses must be equal, carrying
// "first-key" and "app-id". The ignored options show up only in the log, not in the reply.
TEST_F(BridgeTest, SecondInitializeOfANameDescribesTheFirstApp) {
  keldan::test::LogCapture log;
  CoreInitializeResponse first = InitializeApp("twice", Options("first-key"));
  CoreInitializeResponse second = InitializeApp("twice", Options("second-key", "other-id"));
  EXPECT_EQ(first.options.api_key, "first-key");
  EXPECT_EQ(second, first);
  EXPECT_THAT(log.lines(), ::testing::Contains(::testing::Pair(
                               firebase::kLogLevelError,
                               "App twice already created, options will not be applied.")));
}

TEST_F(BridgeTest, OptionsMapping) {
  CoreFirebaseOptions request = Options("key");
  // Present but empty: the response must leave it absent, which is why expected does not set it.
  request.database_url = "";
  request.storage_bucket = "bucket";
  request.tracking_id = "T";
  // This field and option_13 have no option in the plugin's mapping, so the response must not
  // carry them.
  request.option_4 = "four";
  request.option_13 = "thirteen";

  CoreInitializeResponse response = InitializeApp("mapped", request);

  CoreInitializeResponse expected;
  expected.name = "mapped";
  // Built afresh instead of copied from request, so that the tracking ID and the two unmapped
  // fields are expected to be absent.
  expected.options = Options("key");
  expected.options.storage_bucket = "bucket";
  EXPECT_EQ(response, expected);
  EXPECT_EQ(response.extras, EncodableMap{});
  EXPECT_FALSE(response.app_flag.has_value());

  const firebase::App* app = firebase::GetApp("mapped");
  ASSERT_NE(app, nullptr);
  // The response omits the tracking ID, so the app's own options are the place to see that it
  // arrived.
  EXPECT_EQ(app->options().analytics_tracking_id, "T");
  // No record field maps to client_package, so it stays empty whatever the request holds.
  EXPECT_EQ(app->options().client_package, "");
}

TEST_F(BridgeTest, AppWithoutBucketOrDatabaseUrlRepliesWithThemAbsent) {
  CoreInitializeResponse response = InitializeApp("no-bucket", Options("key"));
  // Comparing with nullopt tells an absent field from one that is present but empty.
  EXPECT_EQ(response.options.storage_bucket, std::nullopt);
  EXPECT_EQ(response.options.database_url, std::nullopt);
}

TEST_F(BridgeTest, TextsAreCutAtTheirFirstNul) {
  // The length is given because a string built from the bare literal would already end at the NUL:
  // 3 characters, the NUL and 6 more make 10.
  CoreFirebaseOptions request = Options(std::string("key\0hidden", 10));
  request.database_url = std::string("db\0x", 4);
  // Passed to the app module only, never answered.
  request.tracking_id = std::string("T\0x", 3);
  // The name has 3 characters, the NUL and 4 more, so 8; the app is opened as "nul".
  CoreInitializeResponse response = InitializeApp(std::string("nul\0name", 8), request);
  EXPECT_EQ(response.name, "nul");
  EXPECT_EQ(response.options.api_key, "key");
  EXPECT_EQ(response.options.database_url, std::optional<std::string>("db"));
  // The lookup uses the cut name, which shows that the app was registered under it and not merely
  // described by it.
  const firebase::App* app = firebase::GetApp("nul");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().analytics_tracking_id, "T");
}

// Relies on the suite's empty working directory: an options file there could supply the missing
// values and let the app be created.
TEST_F(BridgeTest, AppMissingRequiredOptionsIsNotCreated) {
  EncodableValue reply =
      Decode(Call(kInitializeApp, InitializeAppRequest("incomplete", Options("key", "", ""))));
  const auto& envelope = std::get<EncodableList>(reply);
  ASSERT_EQ(envelope.size(), 3u);
  EXPECT_EQ(envelope[0], EncodableValue("missing-options"));
  // The API key was given, so the message names just the other two, joined by "and".
  EXPECT_THAT(std::get<std::string>(envelope[1]),
              ::testing::HasSubstr("left out App ID and project ID"));
  EXPECT_TRUE(envelope[2].IsNull());
  // The failed request must leave no app behind under that name.
  EXPECT_EQ(firebase::GetApp("incomplete"), nullptr);
}

TEST_F(BridgeTest, OptionsFromResourceAnswersWithAnError) {
  // The operation takes no arguments, but the message must still decode; here it is a plain null.
  EncodableValue reply = Decode(Call(kOptionsFromResource, Hex("00")));
  const auto& envelope = std::get<EncodableList>(reply);
  ASSERT_EQ(envelope.size(), 3u);
  EXPECT_EQ(envelope[0], EncodableValue("no-options-resource"));
  EXPECT_TRUE(envelope[2].IsNull());
}

// A message that does not decode is answered with zero bytes, not with an error envelope, and one
// line on stderr names the channel.
TEST_F(BridgeTest, UndecodableMessageGetsOneEmptyReply) {
  const struct {
    const char* label;
    const std::string* channel;
    Bytes message;
  } kCases[] = {
      // A list whose second element is an options record with a string body.
      {"record body not a list", &kInitializeApp, Hex("0C02 070161 81 0700")},
      {"list cut short", &kDelete, Hex("0C05")},
      // The two calls without arguments do not read the message, but it is
      // still decoded first: one that does not decode never reaches them.
      {"string cut short, initializeCore", &kInitializeCore, Hex("0705 6162")},
      {"record body not a list, initializeCore", &kInitializeCore, Hex("81 0700")},
      {"list cut short, optionsFromResource", &kOptionsFromResource, Hex("0C03 00")},
      {"record body null, optionsFromResource", &kOptionsFromResource, Hex("82 00")},
  };
  for (const auto& c : kCases) {
    // Puts the label on failures inside Call as well, which itself reports only the channel.
    SCOPED_TRACE(c.label);
    ::testing::internal::CaptureStderr();
    // Call has already required one reply, so empty bytes here mean an empty reply and not a
    // missing one.
    EXPECT_EQ(Call(*c.channel, c.message), Bytes());
    // Reading the captured text also ends the capture, so each case starts its own. The exact
    // match rules out further output.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Unable to decode message on channel " + *c.channel + "\n");
  }
}

// A host whose operation fails: the guard answers with the failure's text.
class FailingPlugin : public FirebaseCorePlugin {
 public:
  void initializeCore(std::function<void(ErrorOr<EncodableList> reply)>) override {
    // Thrown without calling the result callback, so the one reply the test sees has to come from
    // the guard around the operation.
    throw flutter::CodecError("failed inside");
  }
};

// Needs no fixture: the host throws before any app is opened, so the working directory does not
// matter.
TEST(BridgeGuardTest, FailureInsideAnOperationBecomesAnErrorEnvelope) {
  keldan::test::FakeMessenger messenger;
  FailingPlugin plugin;
  FirebaseCoreHostApi::BindChannels(&messenger, &plugin, "");
  std::vector<Bytes> replies = messenger.Deliver(kInitializeCore, Hex("00"));
  ASSERT_EQ(replies.size(), 1u);
  // The exception's text takes the place of the code, the same form as for failed argument checks.
  EXPECT_EQ(replies[0], Encode(WrapError(std::string_view("failed inside"))));
}

}  // namespace
}  // namespace firebase_core_windows
