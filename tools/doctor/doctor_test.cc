// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor: the options check against the reader's own messages, the
// store listing on valid, damaged and empty stores, bridge requests to the
// bytes of the wire format and replies back to envelopes, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "firebase_app/heartbeat_record.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/temp_working_directory.h"
#include "tools/doctor/bundle_check.h"
#include "tools/doctor/doctor.h"
#include "tools/doctor/doctor_text.h"
#include "tools/doctor/options_check.h"
#include "tools/doctor/reply_reports.h"
#include "tools/doctor/request_forms.h"
#include "tools/doctor/store_listing.h"

namespace keldan::doctor {
namespace {

namespace fs = std::filesystem;
using firebase::kLogLevelError;
using firebase::kLogLevelWarning;
using firebase::heartbeat::EncodeHeartbeatRecord;
using firebase::heartbeat::HeartbeatRecord;
using keldan::test::Hex;
using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::pair<firebase::LogLevel, std::string>>;

constexpr char kGoodFile[] = R"({
  "project_info": {"project_number": "42", "project_id": "proj", "storage_bucket": "b"},
  "client": [{"client_info": {"mobilesdk_app_id": "1:42:android:1",
                              "android_client_info": {"package_name": "com.x"}},
              "api_key": [{"current_key": "AIzaSecretKey1234"}]}]
})";

// The parser's message, with its position written "(line, column)" on every
// platform, as keldan.exe logs it.
std::string ParseError(int line, int column, const std::string& error) {
  return "Failed to parse Firebase config: (" + std::to_string(line) + ", " +
         std::to_string(column) + "): error: " + error +
         ". Check the config string passed to App::CreateFromJsonConfig()";
}

void WriteFile(const fs::path& path, const std::string& contents) {
  std::ofstream stream(path, std::ios::binary);
  stream << contents;
}

// A system whose store folder is a given path, whatever the Wine prefix;
// nothing of the machine's. It notes the prefix it was asked about.
class FakeSystem : public DoctorSystem {
 public:
  explicit FakeSystem(std::string store_folder) : store_folder_(std::move(store_folder)) {}
  std::string ToolFolder() const override { return "."; }
  bool StoresInWinePrefix() const override { return true; }
  std::string DefaultWinePrefix() const override { return "default-prefix"; }
  keldan::StatusOr<std::string> StoreFolder(const std::string& wine_prefix) const override {
    asked_prefix_ = wine_prefix;
    return store_folder_;
  }
  const std::string& asked_prefix() const { return asked_prefix_; }

 private:
  std::string store_folder_;
  mutable std::string asked_prefix_;
};

struct DoctorRun {
  int code;
  std::string out;
  std::string err;
  std::string asked_prefix;  // the Wine prefix the stores were looked for in
};

DoctorRun Doctor(const std::vector<std::string>& arguments, const std::string& store_folder = "") {
  DoctorRun run{0, "", "", ""};
  FakeSystem system(store_folder);
  run.code = RunDoctor(arguments, system, &run.out, &run.err);
  run.asked_prefix = system.asked_prefix();
  return run;
}

// The one JSON document of a --json output (one line).
Json JsonOf(const std::string& out) {
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  return Json::parse(out);
}

// ---- Options check ----

TEST(OptionsCheck, ReportsTheReadersMessagesFileAndOutcome) {
  const struct {
    const char* label;
    const char* desktop;  // null: no such file
    const char* fallback;
    std::vector<std::pair<bool, bool>> files;  // present, loads, in the order tried
    Messages messages;
    bool created;
  } kCases[] = {
      {"good desktop file",
       kGoodFile,
       nullptr,
       {{true, true}},
       {{kLogLevelWarning, "Database URL not set in the Firebase config."}},
       true},
      {"broken desktop file, no fallback",
       "{\"project_info\": {",
       nullptr,
       {{true, false}, {false, false}},
       {{kLogLevelError, ParseError(1, 18, "expecting: identifier instead got: end of file")},
        {kLogLevelError,
         "Unable to load Firebase app options ([google-services-desktop.json, "
         "google-services.json] are missing or malformed)"},
        {kLogLevelError,
         "Failed to load default options when attempting to populate missing fields"},
        {kLogLevelError, "App ID, API key, and Project ID must be specified in App options."}},
       false},
      {"empty desktop file, good fallback",
       "",
       kGoodFile,
       {{true, false}, {true, true}},
       {{kLogLevelError, ParseError(1, 0, "input file is empty")},
        {kLogLevelWarning, "Database URL not set in the Firebase config."}},
       true},
      {"no file",
       nullptr,
       nullptr,
       {{false, false}, {false, false}},
       {{kLogLevelError,
         "Unable to load Firebase app options ([google-services-desktop.json, "
         "google-services.json] are missing or malformed)"},
        {kLogLevelError,
         "Failed to load default options when attempting to populate missing fields"},
        {kLogLevelError, "App ID, API key, and Project ID must be specified in App options."}},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    keldan::test::TempWorkingDirectory folder("keldan_doctor_options_check");
    if (c.desktop) WriteFile("google-services-desktop.json", c.desktop);
    if (c.fallback) WriteFile("google-services.json", c.fallback);

    const OptionsCheck check = RunOptionsCheck("", "here");
    ASSERT_EQ(check.files.size(), c.files.size());
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(check.files[i].present, c.files[i].first) << check.files[i].name;
      EXPECT_EQ(check.files[i].loads, c.files[i].second) << check.files[i].name;
    }
    EXPECT_EQ(check.messages, c.messages);
    EXPECT_EQ(check.app_created, c.created);
    if (c.created) {
      EXPECT_EQ(check.taken.app_id, "1:42:android:1");
      EXPECT_EQ(check.taken.api_key, "AIzaSecretKey1234");
      EXPECT_EQ(check.taken.project_id, "proj");
      EXPECT_TRUE(check.taken.storage_bucket.empty()) << "app creation takes only three";
      EXPECT_EQ(check.in_file.storage_bucket, "b");
    }
    // Nothing is written into the folder.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, (c.desktop ? 1u : 0u) + (c.fallback ? 1u : 0u));
  }
}

TEST(OptionsCheck, TextShowsLogLinesAndMasksTheKey) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_options_text");
  WriteFile("google-services-desktop.json", kGoodFile);
  const std::string text = OptionsText(RunOptionsCheck("", "here"));
  EXPECT_NE(text.find("  WARNING: Database URL not set in the Firebase config.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("API key: \"*************1234\""), std::string::npos) << text;
  EXPECT_EQ(text.find("AIzaSecret"), std::string::npos) << text;
  EXPECT_NE(text.find("would be created"), std::string::npos) << text;
}

TEST(OptionsCheck, CommandExitsOneWhenNoAppWouldBeMadeAndRestoresTheWorkingDirectory) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_options_command");
  fs::create_directory("broken");
  WriteFile("broken/google-services.json", "{");
  WriteFile("google-services.json", kGoodFile);

  const DoctorRun broken = Doctor({"options", "--json", "broken"});
  EXPECT_EQ(broken.code, kExitProblem) << broken.err;
  EXPECT_EQ(JsonOf(broken.out)["app_created"], false) << broken.out;
  EXPECT_EQ(fs::current_path(), folder.path());

  const DoctorRun good = Doctor({"options"});
  EXPECT_EQ(good.code, kExitOk) << good.err;

  const DoctorRun missing = Doctor({"options", "no-such-folder"});
  EXPECT_EQ(missing.code, kExitProblem);
  EXPECT_NE(missing.err.find("cannot look into"), std::string::npos) << missing.err;
}

// ---- Heartbeat stores ----

HeartbeatRecord TwoAgents() {
  HeartbeatRecord record;
  record.latest_day = "2024-03-09";
  record.days_by_agent["fire-cpp/12.7.0"] = {"2024-03-07", "2024-03-08", "2024-03-09"};
  record.days_by_agent["other/1"] = {"2024-01-01"};
  return record;
}

TEST(StoreListing, EachFileGetsItsStateAndSummary) {
  Bytes valid = EncodeHeartbeatRecord(TwoAgents());
  Bytes damaged = valid;
  damaged[0] = 0xFF;  // the root offset points past the end
  // The largest file the program reads: a valid buffer with zeros after it.
  Bytes at_cap = valid;
  at_cap.resize(512000, 0);
  const struct {
    const char* label;
    Bytes bytes;
    uint64_t size;
    StoreState state;
    std::string line;
  } kCases[] = {
      {"valid", valid, valid.size(), StoreState::kValid,
       "  heartbeats-a  valid, latest day 2024-03-09\n"
       "    \"fire-cpp/12.7.0\": 3 days, 2024-03-07 to 2024-03-09\n"
       "    \"other/1\": 1 day, 2024-01-01 to 2024-01-01\n"},
      {"damaged", damaged, damaged.size(), StoreState::kDamaged,
       "  heartbeats-a  DAMAGED (the program reads it as empty and replaces it at its next "
       "heartbeat)\n"},
      {"empty", {}, 0, StoreState::kEmpty, "  heartbeats-a  empty (no heartbeat written yet)\n"},
      {"cut short", Bytes(valid.begin(), valid.begin() + 4), 4, StoreState::kDamaged, ""},
      {"at the cap", at_cap, at_cap.size(), StoreState::kValid, ""},
      {"over the cap", {}, 512001, StoreState::kTooLarge, ""},
      {"read short", {1, 2}, 3, StoreState::kUnreadable, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const StoreFile file = DescribeStoreFile("heartbeats-a", c.size, c.bytes);
    EXPECT_EQ(file.state, c.state);
    if (c.state != StoreState::kValid) {
      EXPECT_TRUE(file.record.days_by_agent.empty());
    }
    if (!c.line.empty()) {
      EXPECT_EQ(StoreListText("F", {file}, false), "Heartbeat stores in F\n" + c.line);
    }
    EXPECT_EQ(StoresHealthy({file}),
              c.state == StoreState::kValid || c.state == StoreState::kEmpty);
  }
}

TEST(StoreListing, OnlyStoreNamesAreListed) {
  EXPECT_TRUE(IsStoreFileName("heartbeats-shopeu"));
  EXPECT_TRUE(IsStoreFileName("heartbeats-[DEFAULT]"));
  EXPECT_FALSE(IsStoreFileName("heartbeats-"));
  EXPECT_FALSE(IsStoreFileName("heartbeats-a.tmp-1f-2"));
  EXPECT_FALSE(IsStoreFileName("notes.txt"));
}

TEST(StoreListing, CommandListsAFolderAndPrintsOneFile) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_stores");
  const std::string stores = (folder.path() / "firebase-heartbeat").u8string();
  fs::create_directory(stores);
  const Bytes valid = EncodeHeartbeatRecord(TwoAgents());
  WriteFile(stores + "/heartbeats-valid", std::string(valid.begin(), valid.end()));
  WriteFile(stores + "/heartbeats-damaged", "not a store buffer");
  WriteFile(stores + "/heartbeats-empty", "");
  WriteFile(stores + "/heartbeats-x.tmp-1-2", "left by a killed save");

  const DoctorRun list = Doctor({"stores", "--days"}, stores);
  EXPECT_EQ(list.code, kExitProblem) << "a damaged store is a finding";
  const size_t damaged = list.out.find("heartbeats-damaged  DAMAGED");
  const size_t empty = list.out.find("heartbeats-empty  empty");
  const size_t valid_line = list.out.find("heartbeats-valid  valid, latest day 2024-03-09");
  EXPECT_LT(damaged, empty) << list.out;
  EXPECT_LT(empty, valid_line) << list.out;
  EXPECT_NE(list.out.find("      2024-03-08\n"), std::string::npos) << "--days: " << list.out;
  EXPECT_EQ(list.out.find(".tmp-"), std::string::npos) << list.out;

  const DoctorRun json = Doctor({"stores", "--json"}, stores);
  const Json listing = JsonOf(json.out);
  EXPECT_EQ(listing["stores"][0]["state"], "damaged") << json.out;
  EXPECT_EQ(listing["stores"][2], Json::parse(R"({"name": "heartbeats-valid", "state": "valid",
      "size": )" + std::to_string(valid.size()) +
                                              R"(, "latest_day": "2024-03-09", "agents": [
      {"agent": "fire-cpp/12.7.0", "count": 3, "first": "2024-03-07", "last": "2024-03-09",
       "days": ["2024-03-07", "2024-03-08", "2024-03-09"]},
      {"agent": "other/1", "count": 1, "first": "2024-01-01", "last": "2024-01-01",
       "days": ["2024-01-01"]}]})"))
      << json.out;

  const DoctorRun one = Doctor({"stores", stores + "/heartbeats-valid"});
  EXPECT_EQ(one.code, kExitOk) << one.err;
  EXPECT_NE(one.out.find("  latest_day: 2024-03-09\n"), std::string::npos) << one.out;

  fs::remove(stores + "/heartbeats-damaged");
  EXPECT_EQ(Doctor({"stores"}, stores).code, kExitOk);

  const DoctorRun none = Doctor({"stores"}, stores + "/missing");
  EXPECT_EQ(none.code, kExitProblem);
  EXPECT_NE(none.err.find("is not there"), std::string::npos) << none.err;
}

// ---- Bridge requests ----

TEST(BridgeRequest, ReadableFormsGiveTheWireBytes) {
  const std::string core =
      "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
  const std::string app = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";
  const std::string options_bcd =  // the options record with app ID b, sender c, project d
      "81 0C 0E 07 00 07 01 62 07 01 63 07 01 64 00 00 00 00 00 00 00 00 00 00";
  const struct {
    const char* label;
    std::vector<std::string> words;
    std::string channel;
    std::string hex;
  } kCases[] = {
      {"initializeApp",
       {"initializeApp", "x", "appId=b", "messagingSenderId=c", "projectId=d"},
       core + "initializeApp",
       "0C 02 07 01 78 " + options_bcd},
      {"record field names",
       {"initializeApp", "x", "app_id=b", "messaging_sender_id=c", "project_id=d"},
       core + "initializeApp",
       "0C 02 07 01 78 " + options_bcd},
      {"optional present and empty",
       {"initializeApp", "x", "databaseUrl="},
       core + "initializeApp",
       "0C 02 07 01 78 81 0C 0E 07 00 07 00 07 00 07 00 00 07 00 00 00 00 00 00 00 00 00"},
      {"initializeCore", {"initializeCore"}, core + "initializeCore", "00"},
      {"optionsFromResource", {"optionsFromResource"}, core + "optionsFromResource", "00"},
      {"data collection",
       {"setAutomaticDataCollectionEnabled", "a", "true"},
       app + "setAutomaticDataCollectionEnabled",
       "0C 02 07 01 61 01"},
      {"resource management",
       {"setAutomaticResourceManagementEnabled", "a", "false"},
       app + "setAutomaticResourceManagementEnabled",
       "0C 02 07 01 61 02"},
      {"delete", {"delete", "a"}, app + "delete", "0C 01 07 01 61"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const keldan::StatusOr<BridgeRequest> request = ParseRequest(c.words);
    ASSERT_TRUE(request.ok()) << request.status().message();
    EXPECT_EQ(request->channel, c.channel);
    EXPECT_EQ(request->message, Hex(c.hex));
  }
}

TEST(BridgeRequest, WrongWordsAreRefusedWithASentence) {
  const struct {
    std::vector<std::string> words;
    const char* error;
  } kCases[] = {
      {{}, "no request given"},
      {{"initialiseApp", "x"}, "is not a bridge request"},
      {{"initializeApp"}, "takes the app's name"},
      {{"initializeApp", "x", "apiKey"}, "\"apiKey\" is not an option"},
      {{"initializeApp", "x", "colour=red"}, "\"colour=red\" is not an option"},
      {{"initializeApp", "x", "apiKey=a", "api_key=b"}, "the option apiKey is given twice"},
      {{"initializeCore", "x"}, "initializeCore takes no arguments"},
      {{"delete"}, "delete takes one argument"},
      {{"delete", "a", "b"}, "delete takes one argument"},
      {{"setAutomaticDataCollectionEnabled", "a", "yes"}, "takes the app's name and true or false"},
      {{"setAutomaticDataCollectionEnabled", "a"}, "takes the app's name and true or false"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    const keldan::StatusOr<BridgeRequest> request = ParseRequest(c.words);
    EXPECT_FALSE(request.ok());
    EXPECT_NE(request.status().message().find(c.error), std::string::npos)
        << request.status().message();
  }
}

TEST(BridgeRequest, RequestLinesSplitIntoWords) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } kCases[] = {
      {"delete a", {"delete", "a"}},
      {"  initializeApp \"my app\"\tapiKey=\"k \\\"q\\\" \\\\\"\r",
       {"initializeApp", "my app", "apiKey=k \"q\" \\"}},
      {"delete \"\"", {"delete", ""}},
      {"", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    const keldan::StatusOr<std::vector<std::string>> words = SplitRequestLine(c.line);
    ASSERT_TRUE(words.ok()) << words.status().message();
    EXPECT_EQ(*words, c.words);
  }
  EXPECT_FALSE(SplitRequestLine("delete \"a").ok());
  EXPECT_FALSE(SplitRequestLine("delete \"a\\n\"").ok());
}

TEST(BridgeReplies, EnvelopesReadAsSuccessOrError) {
  const std::string core =
      "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
  const std::string app = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";
  // CoreInitializeResponse of app x with the options b, c, d, flag absent, no extras.
  const std::string response_x =
      "820c04070178"
      "810c0e0700070162070163070164"
      "00000000000000000000"
      "00"
      "0d00";
  // json: the members that the JSON document must hold, by their JSON pointers.
  const struct {
    const char* label;
    std::string line;
    std::string text;
    const char* json;
    bool ok;
  } kCases[] = {
      {"no result", app + "delete 0c0100", "delete  success (no result)\n",
       R"({"/replies/0/outcome": "success", "/replies/0/result": null})", true},
      {"no apps", core + "initializeCore 0c010c00", "initializeCore  success, 0 apps\n",
       R"({"/replies/0/result": []})", true},
      {"an app", core + "initializeApp 0c01" + response_x,
       "initializeApp  success\n    app \"x\": apiKey \"\", appId \"b\", messagingSenderId \"c\", "
       "projectId \"d\"\n",
       R"({"/replies/0/result": {"type": "CoreInitializeResponse", "name": "x",
           "options": {"type": "CoreFirebaseOptions", "api_key": "", "app_id": "b",
               "messaging_sender_id": "c", "project_id": "d", "option_4": null,
               "database_url": null, "storage_bucket": null, "option_7": null,
               "tracking_id": null, "option_9": null, "option_10": null, "option_11": null,
               "option_12": null, "option_13": null},
           "app_flag": null, "extras": {"map": []}}})",
       true},
      {"error from a text",
       app + "delete 0c030718696e76616c696420766563746f722073756273637269707407054572726f7200",
       "delete  error: code \"invalid vector subscript\", message \"Error\", details null\n",
       R"({"/replies/0": {"channel": "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.delete",
           "operation": "delete", "outcome": "error", "code": "invalid vector subscript",
           "message": "Error", "details": null,
           "hex": "0c030718696e76616c696420766563746f722073756273637269707407054572726f7200"}})",
       true},
      {"empty reply", core + "initializeApp EMPTY",
       "initializeApp  EMPTY reply: the channel layer could not decode the request\n",
       R"({"/replies/0/outcome": "empty"})", true},
      {"timeout", app + "delete TIMEOUT", "delete  TIMEOUT: no reply came\n",
       R"({"/replies/0/outcome": "timeout"})", false},
      {"not an envelope", app + "delete 0c00", "delete  NOT AN ENVELOPE: []\n",
       R"({"/replies/0/outcome": "not-an-envelope", "/replies/0/value": []})", false},
      {"two elements", app + "delete 0c020000", "delete  NOT AN ENVELOPE: [null, null]\n",
       R"({"/replies/0/outcome": "not-an-envelope"})", false},
      {"unreadable", app + "delete 0c05", "delete  UNREADABLE reply of 2 bytes\n",
       R"({"/replies/0/outcome": "unreadable", "/replies/0/value": null})", false},
      {"other channel", "keldan/probe 796573", "keldan/probe  reply of 3 bytes: \"yes\"\n",
       R"({"/replies/0/outcome": "other-channel", "/replies/0/operation": ""})", true},
      {"argument", "ARG 2d2d78", "argument \"--x\"\n", R"({"": {"arguments": ["--x"],
           "replies": [], "errors": [], "ok": true}})",
       true},
      {"application error", "ERROR no way", "ERROR from the application: \"no way\"\n",
       R"({"/errors": ["no way"]})", false},
      {"not a line", "garbage", "line 1: not a replies file line: \"garbage\"\n",
       R"({"/errors": ["line 1: not a replies file line"], "/ok": false})", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const RepliesReport report = DescribeReplies(c.line + "\n");
    EXPECT_EQ(report.text, c.text);
    const Json document = JsonOf(report.json);
    const Json expected = Json::parse(c.json);
    for (const auto& [pointer, value] : expected.items()) {
      EXPECT_EQ(document.value(Json::json_pointer(pointer), Json()), value)
          << pointer << " in " << report.json;
    }
    EXPECT_EQ(report.ok, c.ok);
  }
}

TEST(BridgeReplies, ARequestMadeByTheToolReadsBackThroughTheCodec) {
  // What the bridge would answer to initializeApp for "x": the request's
  // options record comes back inside the response.
  const keldan::StatusOr<BridgeRequest> request =
      ParseRequest({"initializeApp", "x", "apiKey=k", "storageBucket=s"});
  ASSERT_TRUE(request.ok()) << request.status().message();
  const std::string line = ScenarioLine(*request);
  EXPECT_EQ(line.rfind(request->channel + " 0c02070178810c0e07016b", 0), 0u) << line;
}

// ---- Bundle ----

TEST(BundleCheck, VersionTextIsReadFromTheResourceLayout) {
  // A string entry as windres writes it: wLength, wValueLength, wType 1, the
  // key, padding to 4 bytes from the entry's start, the value.
  auto entry = [](const std::string& key, const std::string& value) {
    Bytes bytes = {0, 0, static_cast<uint8_t>(value.size() + 1), 0, 1, 0};
    for (char c : key) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    for (char c : value) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
    bytes.insert(bytes.end(), {0, 0});
    bytes[0] = static_cast<uint8_t>(bytes.size());
    return bytes;
  };
  // The padding counts from the entry's start, which need not be a multiple of 4
  // from the start of the file.
  Bytes executable = {'M', 'Z', 0, 0, 0, 0};
  for (const Bytes& part : {entry("FileVersion", "9.9"), entry("ProductVersion", "1.2.4+1")}) {
    executable.insert(executable.end(), part.begin(), part.end());
  }
  EXPECT_EQ(ReadVersionText(executable, "ProductVersion"), "1.2.4+1");
  EXPECT_EQ(ReadVersionText(executable, "FileVersion"), "9.9");
  EXPECT_EQ(ReadVersionText(executable, "Comments"), "");
  Bytes cut(executable.begin(), executable.end() - 6);  // the value runs off the end
  EXPECT_EQ(ReadVersionText(cut, "ProductVersion"), "");
}

TEST(BundleCheck, MissingFilesAreNamedAndFailTheCheck) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_bundle");
  for (const BundleEntry& entry : RequiredBundleEntries()) {
    fs::path path = folder.path();
    for (const std::string& component : entry.components) path /= component;
    fs::create_directories(path.parent_path());
    if (entry.is_folder) {
      fs::create_directory(path);
    } else {
      WriteFile(path, "x");
    }
  }
  const DoctorRun complete = Doctor({"bundle", folder.path().u8string()});
  EXPECT_EQ(complete.code, kExitOk) << complete.out;
  EXPECT_NE(complete.out.find("Version: unknown"), std::string::npos) << complete.out;

  fs::remove_all(folder.path() / "data" / "flutter_assets");
  WriteFile(folder.path() / "data" / "flutter_assets", "a file, not a folder");
  const DoctorRun wrong_kind = Doctor({"bundle", folder.path().u8string()});
  EXPECT_EQ(wrong_kind.code, kExitProblem) << wrong_kind.out;
  EXPECT_NE(wrong_kind.out.find("NOT A FOLDER data\\flutter_assets\\"), std::string::npos)
      << wrong_kind.out;

  fs::remove(folder.path() / "data" / "app.so");
  const DoctorRun broken = Doctor({"bundle", "--json", folder.path().u8string()});
  EXPECT_EQ(broken.code, kExitProblem);
  const Json report = JsonOf(broken.out);
  EXPECT_EQ(report["complete"], false) << broken.out;
  EXPECT_EQ(report["version"], nullptr) << broken.out;
  EXPECT_EQ(report["items"][7], Json::parse(R"({"path": "data\\flutter_assets", "kind": "folder",
                                                "state": "wrong-kind"})"))
      << broken.out;
  EXPECT_EQ(report["items"][9], Json::parse(R"({"path": "data\\app.so", "kind": "file",
                                                "state": "missing"})"))
      << broken.out;
}

// ---- Command line ----

TEST(CommandLine, WrongUseGetsOneSentenceAndExitTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char* sentence;
  } kCases[] = {
      {{}, "usage: keldan-doctor"},
      {{"check"}, "\"check\" is not a command"},
      {{"bundle", "--verbose"}, "the command bundle has no option --verbose."},
      {{"bundle", "a", "b"}, "bundle takes one FOLDER."},
      {{"stores", "--prefix"}, "--prefix needs a value."},
      {{"stores", "--prefix=/p", "folder"}, "give either --prefix or PATH, not both."},
      {{"replies"}, "replies takes one FILE."},
      {{"request", "--days"}, "the command request has no option --days."},
      {{"request", "deleteApp", "a"}, "is not a bridge request"},
      // An argument that looks like an option must name one exactly.
      {{"bundle", "--"}, "the command bundle has no option --."},
      {{"bundle", "--json=1"}, "the command bundle has no option --json=1."},
      {{"stores", "-hd"}, "the command stores has no option -hd."},
      {{"bundle", "---x"}, "the command bundle has no option ---x."},
      {{"bundle", "-1"}, "the command bundle has no option -1."},
      {{"help", "--json"}, "the command help has no option --json."},
      {{"options", "--days"}, "the command options has no option --days."},
      // The first wrong argument is named.
      {{"stores", "--verbose", "--prefix"}, "the command stores has no option --verbose."},
      // A request's words start at its operation and take the options after it.
      {{"request", "delete", "a", "--json"}, "delete takes one argument, the app's name."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sentence);
    const DoctorRun run = Doctor(c.arguments);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.sentence), std::string::npos) << run.err;
  }
}

TEST(CommandLine, HelpIsOnStandardOutput) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"help"}, {"help", "stores"}, {"stores", "--help"}, {"request", "-h"}}) {
    const DoctorRun run = Doctor(arguments);
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_EQ(run.out.rfind("usage: keldan-doctor", 0), 0u) << run.out;
  }
  EXPECT_NE(Doctor({"help", "request"})
                .out.find("  initializeApp NAME [apiKey=V] [appId=V] [messagingSenderId=V] "
                          "[projectId=V]\n"
                          "                     [databaseUrl=V] [storageBucket=V] "
                          "[trackingId=V]\n"
                          "  initializeCore\n"),
            std::string::npos)
      << Doctor({"help", "request"}).out;
}

TEST(CommandLine, OptionValuesAreTakenAsGiven) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_option_values");
  const struct {
    std::vector<std::string> arguments;
    std::string prefix;
  } kCases[] = {
      {{"stores"}, "default-prefix"},      {{"stores", "--prefix", "p"}, "p"},
      {{"stores", "--prefix=p"}, "p"},     {{"stores", "--prefix="}, ""},
      {{"stores", "--prefix=a=b"}, "a=b"}, {{"stores", "--prefix", "--days"}, "--days"},
      {{"stores", "--prefix", "-"}, "-"},  {{"stores", "--prefix", "a", "--prefix", "b"}, "b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prefix);
    const DoctorRun run = Doctor(c.arguments, folder.path().u8string());
    EXPECT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.asked_prefix, c.prefix);
  }
}

TEST(CommandLine, RequestFileGivesOneLinePerRequest) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_request_file");
  WriteFile("requests.txt", "# make two apps\n\ninitializeCore\r\ndelete \"my app\"\n");
  const DoctorRun run = Doctor({"request", "--file", "requests.txt"});
  EXPECT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi."
            "initializeCore 00\n"
            "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.delete "
            "0c0107066d7920617070\n");
  // With --json, one document per line.
  const DoctorRun json = Doctor({"request", "--json", "--file", "requests.txt"});
  EXPECT_EQ(json.code, kExitOk) << json.err;
  const size_t first_end = json.out.find('\n') + 1;
  EXPECT_EQ(JsonOf(json.out.substr(0, first_end)), Json::parse(R"({
      "channel": "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore",
      "hex": "00",
      "line": "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore 00"})"));
  EXPECT_EQ(JsonOf(json.out.substr(first_end))["hex"], "0c0107066d7920617070") << json.out;
  WriteFile("bad.txt", "initializeCore\ndelete\n");
  const DoctorRun bad = Doctor({"request", "--file", "bad.txt"});
  EXPECT_EQ(bad.code, kExitProblem);
  EXPECT_NE(bad.err.find("bad.txt line 2: delete takes one argument"), std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace keldan::doctor
