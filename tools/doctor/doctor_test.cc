// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor: the options check against the reader's own messages, the
// store listing on valid, damaged and empty stores, the bundle check, and the
// command line that CLI11 reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "firebase_app/heartbeat_record.h"
#include "tests/support/temp_working_directory.h"
#include "tools/doctor/bill_of_materials.h"
#include "tools/doctor/bundle_check.h"
#include "tools/doctor/doctor.h"
#include "tools/doctor/doctor_test_support.h"
#include "tools/doctor/doctor_text.h"
#include "tools/doctor/options_check.h"
#include "tools/doctor/run_prefix.h"
#include "tools/doctor/setup_commands.h"
#include "tools/doctor/sha256.h"
#include "tools/doctor/store_listing.h"

namespace keldan::doctor {
namespace {

namespace fs = std::filesystem;
using firebase::kLogLevelError;
using firebase::kLogLevelWarning;
using firebase::heartbeat::EncodeHeartbeatRecord;
using firebase::heartbeat::HeartbeatRecord;
using keldan::doctor::test::DoctorRun;
using keldan::doctor::test::JsonOf;
using keldan::doctor::test::WriteFile;
using Bytes = std::vector<uint8_t>;
using Messages = std::vector<std::pair<firebase::LogLevel, std::string>>;

// It names no database URL, so a run that loads it logs the warning that the cases below expect.
// Its storage bucket is there to show that app creation leaves it out.
constexpr char kGoodFile[] = R"({
  "project_info": {"project_number": "42", "project_id": "proj", "storage_bucket": "b"},
  "client": [{"client_info": {"mobilesdk_app_id": "1:42:android:1",
                              "android_client_info": {"package_name": "com.x"}},
              "api_key": [{"current_key": "AIzaSecretKey1234"}]}]
})";

// The parser's message, with its position written "(line, column)" on every
// platform, as keldan.exe logs it.
std::string ParseError(int line, int column, const std::string& error) {
  // ParseError(1, 0, "input file is empty") gives "... config: (1, 0): error: input file is empty.
  // Check ...". The column counts the characters read: the broken file below, {"project_info": {,
  // has 18 of them, hence (1, 18).
  return "Failed to parse Firebase config: (" + std::to_string(line) + ", " +
         std::to_string(column) + "): error: " + error +
         ". Check the config string passed to App::CreateFromJsonConfig()";
}

// The shipped doctor on arguments.
DoctorRun Doctor(const std::vector<std::string>& arguments, const std::string& store_folder = "") {
  // The program is put together here from SetupCommands(), the list that ThisDoctor() also uses,
  // so the tests run the same command rows as the shipped doctor.
  const DoctorProgram doctor = {"keldan-doctor", SetupCommands()};
  return keldan::doctor::test::RunWith(doctor, arguments, store_folder);
}

// ---- Options check ----

TEST(OptionsCheck, ReportsTheReadersMessagesFileAndOutcome) {
  // Each case writes none, one or both of the two option files and gives the complete result:
  // which files were tried, what was logged and whether an app would be made.
  const struct {
    const char* label;
    const char* desktop;  // null: no such file
    const char* fallback;
    // The desktop file is tried first and the fallback only when it does not load, so the good
    // desktop file gives one entry and the other cases two.
    std::vector<std::pair<bool, bool>> files;  // present, loads, in the order tried
    // Level and text of every message, in the order logged. When no file loads, the reader's
    // errors are followed by the two of app creation.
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
  // A new folder for each case keeps one case's files from being found by the next.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    keldan::test::TempWorkingDirectory folder("keldan_doctor_options_check");
    // A null pointer leaves the file out, while "" writes an empty one. The two differ: a file
    // that is not there is reported as not present and logs no parse error of its own.
    if (c.desktop) WriteFile("google-services-desktop.json", c.desktop);
    if (c.fallback) WriteFile("google-services.json", c.fallback);

    const OptionsCheck check = RunOptionsCheck("", "here");
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(check.files.size(), c.files.size());
    for (size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(check.files[i].present, c.files[i].first) << check.files[i].name;
      EXPECT_EQ(check.files[i].loads, c.files[i].second) << check.files[i].name;
    }
    // The lists are compared as a whole, so a message too many or in another place fails as well.
    EXPECT_EQ(check.messages, c.messages);
    EXPECT_EQ(check.app_created, c.created);
    if (c.created) {
      EXPECT_EQ(check.taken.app_id, "1:42:android:1");
      EXPECT_EQ(check.taken.api_key, "AIzaSecretKey1234");
      EXPECT_EQ(check.taken.project_id, "proj");
      // taken holds what the app would be made with, in_file what the file says. The bucket "b"
      // must be in the second and not in the first.
      EXPECT_TRUE(check.taken.storage_bucket.empty()) << "app creation takes only three";
      EXPECT_EQ(check.in_file.storage_bucket, "b");
    }
    // Nothing is written into the folder.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      (void)entry;
      // Only the number of entries matters; the cast to void above keeps the unused loop variable
      // from raising a warning.
      ++entries;
    }
    // Again the pointer counts, not the text: the empty desktop file with its good fallback makes
    // 1 + 1 = 2 entries.
    EXPECT_EQ(entries, (c.desktop ? 1u : 0u) + (c.fallback ? 1u : 0u));
  }
}

TEST(OptionsCheck, TextShowsLogLinesAndMasksTheKey) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_options_text");
  WriteFile("google-services-desktop.json", kGoodFile);
  // RunOptionsCheck collects the findings and OptionsText only words them, so the text can be
  // tested without going through the command line.
  const std::string text = OptionsText(RunOptionsCheck("", "here"));
  EXPECT_NE(text.find("  WARNING: Database URL not set in the Firebase config.\n"),
            std::string::npos)
      << text;
  // Of the key's 17 characters only the last four may be readable; stars stand before them.
  EXPECT_NE(text.find("API key: \"*************1234\""), std::string::npos) << text;
  // Searched in the whole text, so the hidden part of the key may not turn up in a log line
  // either.
  EXPECT_EQ(text.find("AIzaSecret"), std::string::npos) << text;
  EXPECT_NE(text.find("would be created"), std::string::npos) << text;
}

// The good file in the working directory and the bad one in a subfolder give opposite results, so
// a command that looked into the wrong one of the two would show.
TEST(OptionsCheck, CommandExitsOneWhenNoAppWouldBeMadeAndRestoresTheWorkingDirectory) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_options_command");
  fs::create_directory("broken");
  // Only the fallback name is used here: a folder without the desktop file is still checked.
  WriteFile("broken/google-services.json", "{");
  WriteFile("google-services.json", kGoodFile);

  const DoctorRun broken = Doctor({"options", "--json", "broken"});
  EXPECT_EQ(broken.code, kExitProblem) << broken.err;
  // A finding does not replace the report: the JSON is complete on standard output although the
  // exit code is 1.
  EXPECT_EQ(JsonOf(broken.out)["app_created"], false) << broken.out;
  // The command must undo any change of directory, or the next run, which has no folder argument,
  // would check "broken" again.
  EXPECT_EQ(fs::current_path(), folder.path());

  const DoctorRun good = Doctor({"options"});
  EXPECT_EQ(good.code, kExitOk) << good.err;

  // A folder that cannot be looked into is a problem (1) and not a wrong command line (2), since
  // the arguments themselves were well formed.
  const DoctorRun missing = Doctor({"options", "no-such-folder"});
  EXPECT_EQ(missing.code, kExitProblem);
  EXPECT_NE(missing.err.find("cannot look into"), std::string::npos) << missing.err;
}

// ---- Heartbeat stores ----

HeartbeatRecord TwoAgents() {
  // One agent with three days and one with a single day, so the summaries need both "3 days" and
  // "1 day". The latest day is the last day of the first agent.
  HeartbeatRecord record;
  record.latest_day = "2024-03-09";
  record.days_by_agent["fire-cpp/12.7.0"] = {"2024-03-07", "2024-03-08", "2024-03-09"};
  record.days_by_agent["other/1"] = {"2024-01-01"};
  return record;
}

// The cases call DescribeStoreFile with a size and bytes in memory, so the size limit and a short
// read can be tested without making such files.
TEST(StoreListing, EachFileGetsItsStateAndSummary) {
  Bytes valid = EncodeHeartbeatRecord(TwoAgents());
  Bytes damaged = valid;
  damaged[0] = 0xFF;  // the root offset points past the end
  // The largest file the program reads: a valid buffer with zeros after it.
  Bytes at_cap = valid;
  // 512000 is the limit itself and still valid, which also shows that bytes after the buffer do no
  // harm; 512001 in the cases below is the first size that is too large.
  at_cap.resize(512000, 0);
  const struct {
    const char* label;
    Bytes bytes;
    // The size that the system reports, kept apart from the bytes that were read. Two bytes for a
    // size of 3 mean that the read fell short, which is kUnreadable and not kDamaged.
    uint64_t size;
    StoreState state;
    // The lines expected under the heading; the text is compared only for the cases that give
    // some.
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
    // A store that is not valid must not carry a half-read record, which would otherwise be listed
    // as if it were good.
    if (c.state != StoreState::kValid) {
      EXPECT_TRUE(file.record.days_by_agent.empty());
    }
    if (!c.line.empty()) {
      // With false as the last argument the text has one line per agent and none for the single
      // days.
      EXPECT_EQ(StoreListText("F", {file}, false), "Heartbeat stores in F\n" + c.line);
    }
    // An empty store counts as healthy, because it only means that no heartbeat was written yet.
    // Damaged, too large and unreadable ones do not, and that is what turns into exit code 1
    // below.
    EXPECT_EQ(StoresHealthy({file}),
              c.state == StoreState::kValid || c.state == StoreState::kEmpty);
  }
}

TEST(StoreListing, OnlyStoreNamesAreListed) {
  // What follows "heartbeats-" may hold brackets, as in [DEFAULT], but may not be empty. A name
  // with a ".tmp-" part is what a save leaves when it is cut off, not a store.
  EXPECT_TRUE(IsStoreFileName("heartbeats-shopeu"));
  EXPECT_TRUE(IsStoreFileName("heartbeats-[DEFAULT]"));
  EXPECT_FALSE(IsStoreFileName("heartbeats-"));
  EXPECT_FALSE(IsStoreFileName("heartbeats-a.tmp-1f-2"));
  EXPECT_FALSE(IsStoreFileName("notes.txt"));
}

// One folder holds a valid, a damaged and an empty store and a leftover of a save. It is listed as
// text and as JSON, then one file is read by its path, then the damaged one is taken away.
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
  // Two spaces part the name from its state, so each search finds a store's own line. The
  // comparisons below check that the stores come sorted by name: damaged, empty, valid.
  const size_t damaged = list.out.find("heartbeats-damaged  DAMAGED");
  const size_t empty = list.out.find("heartbeats-empty  empty");
  const size_t valid_line = list.out.find("heartbeats-valid  valid, latest day 2024-03-09");
  EXPECT_LT(damaged, empty) << list.out;
  EXPECT_LT(empty, valid_line) << list.out;
  // 2024-03-08 is neither the first nor the last day of its agent, so no summary line shows it and
  // only --days can have put it there.
  EXPECT_NE(list.out.find("      2024-03-08\n"), std::string::npos) << "--days: " << list.out;
  EXPECT_EQ(list.out.find(".tmp-"), std::string::npos) << list.out;

  const DoctorRun json = Doctor({"stores", "--json"}, stores);
  const Json listing = JsonOf(json.out);
  // The indexes follow the same order by name: 0 is damaged, 1 empty and 2 valid.
  EXPECT_EQ(listing["stores"][0]["state"], "damaged") << json.out;
  // The whole object is compared, so a key too many fails too. The days are in the JSON although
  // this run has no --days. The size is put in from the encoded bytes, so a change of the encoding
  // does not break the test.
  EXPECT_EQ(listing["stores"][2], Json::parse(R"({"name": "heartbeats-valid", "state": "valid",
      "size": )" + std::to_string(valid.size()) +
                                              R"(, "latest_day": "2024-03-09", "agents": [
      {"agent": "fire-cpp/12.7.0", "count": 3, "first": "2024-03-07", "last": "2024-03-09",
       "days": ["2024-03-07", "2024-03-08", "2024-03-09"]},
      {"agent": "other/1", "count": 1, "first": "2024-01-01", "last": "2024-01-01",
       "days": ["2024-01-01"]}]})"))
      << json.out;

  // A path to a file prints that store alone, so the damaged one beside it does not touch the exit
  // code.
  const DoctorRun one = Doctor({"stores", stores + "/heartbeats-valid"});
  EXPECT_EQ(one.code, kExitOk) << one.err;
  EXPECT_NE(one.out.find("  latest_day: 2024-03-09\n"), std::string::npos) << one.out;

  // What remains is a valid store, an empty one and the leftover of a save: none of them is a
  // finding, so the code goes from 1 to 0.
  fs::remove(stores + "/heartbeats-damaged");
  EXPECT_EQ(Doctor({"stores"}, stores).code, kExitOk);

  // A store folder that does not exist is told on standard error and is not taken for an empty
  // list.
  const DoctorRun none = Doctor({"stores"}, stores + "/missing");
  EXPECT_EQ(none.code, kExitProblem);
  EXPECT_NE(none.err.find("is not there"), std::string::npos) << none.err;
}

// ---- Bundle ----

// A string entry of a version resource as windres writes it: wLength,
// wValueLength, wType 1, the key, padding to 4 bytes from the entry's start,
// the value.
Bytes VersionEntry(const std::string& key, const std::string& value) {
  // The header is three 16-bit numbers, low byte first. wValueLength counts characters with the
  // closing zero, 8 for "1.2.4+1"; wLength counts bytes and is filled in at the end.
  Bytes bytes = {0, 0, static_cast<uint8_t>(value.size() + 1), 0, 1, 0};
  // Each character becomes two bytes with the high one zero, which is UTF-16 for ASCII text only.
  for (char c : key) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
  // The closing zero of the key comes before the padding. "FileVersion" ends at 6 + 22 + 2 = 30
  // and is padded to 32; "ProductVersion" ends at 6 + 28 + 2 = 36 and needs none.
  bytes.insert(bytes.end(), {0, 0});
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  for (char c : value) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
  bytes.insert(bytes.end(), {0, 0});
  // Only the low byte of wLength is set, so an entry has to stay under 256 bytes. The entries used
  // here are 40 bytes ("9.9") and 52 bytes ("1.2.4+1").
  bytes[0] = static_cast<uint8_t>(bytes.size());
  return bytes;
}

TEST(BundleCheck, VersionTextIsReadFromTheResourceLayout) {
  const auto entry = &VersionEntry;
  // The padding counts from the entry's start, which need not be a multiple of 4
  // from the start of the file.
  Bytes executable = {'M', 'Z', 0, 0, 0, 0};
  // The entries start at 6 and at 46, neither a multiple of 4. The first value is therefore at 6 +
  // 32 = 38, and the second at 46 + 36 = 82; padding counted from the start of the file would look
  // for them at 36 and 84.
  for (const Bytes& part : {entry("FileVersion", "9.9"), entry("ProductVersion", "1.2.4+1")}) {
    executable.insert(executable.end(), part.begin(), part.end());
  }
  EXPECT_EQ(ReadVersionText(executable, "ProductVersion"), "1.2.4+1");
  EXPECT_EQ(ReadVersionText(executable, "FileVersion"), "9.9");
  // A key that is not in the file gives an empty text, the same answer as a value that cannot be
  // read whole.
  EXPECT_EQ(ReadVersionText(executable, "Comments"), "");
  // 98 bytes become 92, so only "1.2.4" of the value is left. The reader must give nothing rather
  // than that part, which would look like a real version.
  Bytes cut(executable.begin(), executable.end() - 6);  // the value runs off the end
  EXPECT_EQ(ReadVersionText(cut, "ProductVersion"), "");
}

TEST(BundleCheck, MissingFilesAreNamedAndFailTheCheck) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_bundle");
  // The bundle is made from the check's own list, so an entry added to the list is made here as
  // well.
  for (const BundleEntry& entry : RequiredBundleEntries()) {
    fs::path path = folder.path();
    for (const std::string& component : entry.components) path /= component;
    // Parents are made on the way, so a folder entry may exist before its turn comes;
    // create_directory accepts that.
    fs::create_directories(path.parent_path());
    if (entry.is_folder) {
      fs::create_directory(path);
    } else {
      // One letter is enough, because without a bill of materials the contents are not compared.
      // It also means that keldan.exe holds no version text, hence "Version: unknown".
      WriteFile(path, "x");
    }
  }
  // A build of one's own has no bill of materials: only presence counts.
  const DoctorRun complete = Doctor({"bundle", folder.path().u8string()});
  EXPECT_EQ(complete.code, kExitOk) << complete.out;
  EXPECT_NE(complete.out.find("Version: unknown"), std::string::npos) << complete.out;
  EXPECT_NE(complete.out.find("Bill of materials: none"), std::string::npos) << complete.out;

  fs::remove_all(folder.path() / "data" / "flutter_assets");
  // A file now has the name of a required folder. Something is there, so a check for existence
  // alone would pass it.
  WriteFile(folder.path() / "data" / "flutter_assets", "a file, not a folder");
  const DoctorRun wrong_kind = Doctor({"bundle", folder.path().u8string()});
  EXPECT_EQ(wrong_kind.code, kExitProblem) << wrong_kind.out;
  // The text shows paths with backslashes on every platform, and a folder with one at its end; the
  // JSON below leaves that last one out and has a "kind" instead.
  EXPECT_NE(wrong_kind.out.find("NOT A FOLDER data\\flutter_assets\\"), std::string::npos)
      << wrong_kind.out;

  // The wrong kind from above stays in place, so this report has to show both faults together.
  fs::remove(folder.path() / "data" / "app.so");
  const DoctorRun broken = Doctor({"bundle", "--json", folder.path().u8string()});
  EXPECT_EQ(broken.code, kExitProblem);
  const Json report = JsonOf(broken.out);
  EXPECT_EQ(report["complete"], false) << broken.out;
  EXPECT_EQ(report["version"], nullptr) << broken.out;
  // 7 and 9 are places in the report's list, so an item added before them moves both numbers.
  EXPECT_EQ(report["items"][7], Json::parse(R"({"path": "data\\flutter_assets", "kind": "folder",
                                                "state": "wrong-kind"})"))
      << broken.out;
  EXPECT_EQ(report["items"][9], Json::parse(R"({"path": "data\\app.so", "kind": "file",
                                                "state": "missing"})"))
      << broken.out;
  EXPECT_EQ(report["bill_of_materials"], nullptr) << broken.out;
}

// A bundle as a package holds it: the files keldan.exe needs, another
// program (its name in capitals, which Windows matches in any case), and the
// bill of materials that lists them all by their SHA-256.
void WriteInstalledBundle(const fs::path& folder) {
  // Three files that the check does not require but the bill lists. With the 9 required files they
  // make the "12 files listed" that the cases below expect.
  std::vector<std::string> paths = {"Keldan-Doctor.exe", "LICENSE",
                                    "data/flutter_assets/AssetManifest.json"};
  for (const BundleEntry& entry : RequiredBundleEntries()) {
    // A bill of materials lists files only. The folder data/flutter_assets comes into being as the
    // parent of AssetManifest.json.
    if (entry.is_folder) continue;
    std::string path;
    for (const std::string& component : entry.components) {
      // Joined with "/" and not as an fs::path, because the bill needs this form on Windows too.
      path += (path.empty() ? "" : "/") + component;
    }
    paths.push_back(path);
  }
  Json files = Json::array();
  for (const std::string& path : paths) {
    fs::create_directories((folder / path).parent_path());
    // The path is part of the contents, so no two files share a SHA-256 and a mix-up of files
    // would show.
    std::string contents = "the bytes of " + path;
    if (path == "keldan.exe") {
      // The version must be in before the sum is taken below. It is also what selects the bill of
      // the same version when there are several.
      const Bytes version = VersionEntry("ProductVersion", "1.2.4+1");
      contents.append(version.begin(), version.end());
    }
    WriteFile(folder / path, contents);
    // The SHA1 entry comes first, so the reader has to choose the sum by its algorithm and not by
    // its place.
    files.push_back({{"fileName", "./" + path},
                     {"checksums",
                      {{{"algorithm", "SHA1"}, {"checksumValue", std::string(40, '0')}},
                       {{"algorithm", "SHA256"}, {"checksumValue", Sha256Hex(contents)}}}}});
  }
  // Written last and not listed in itself. The file name carries the version, which the cases
  // below change by renaming it.
  WriteFile(folder / "keldan-1.2.4+1.spdx.json",
            Json({{"spdxVersion", "SPDX-2.3"}, {"files", files}}).dump());
}

// Each case makes an intact bundle, changes one thing and runs the check twice, as text and as
// JSON; both runs must agree on the exit code.
TEST(BundleCheck, FilesAreCheckedAgainstTheBillOfMaterials) {
  const struct {
    const char* label;
    // Runs after the bill of materials is written, so the bill still describes the bundle as it
    // was before the change.
    std::function<void(const fs::path&)> change;
    int code;
    const char* words;     // in the text
    // The complete list in its order, so a finding that is not expected fails the case. It is also
    // empty when the bill cannot be used, since no file is compared then.
    const char* findings;  // the JSON findings
  } kCases[] = {
      {"intact", [](const fs::path&) {}, kExitOk,
       "Bill of materials: keldan-1.2.4+1.spdx.json, 12 files listed, 0 differ\n"
       "Everything keldan.exe needs is there, and every file is as it was built.\n",
       "[]"},
      {"one byte of a library changed",
       [](const fs::path& folder) {
         // Only the first letter differs, "T" for "t". The length is the same, so the sum alone
         // can tell.
         WriteFile(folder / "flutter_windows.dll", "The bytes of flutter_windows.dll");
       },
       kExitProblem,
       "  CHANGED      flutter_windows.dll  (not the file that was built: its SHA-256 differs)\n"
       "Files of Keldan are missing or not as they were built (damaged, or changed by someone): "
       "reinstall Keldan.\n",
       R"([{"path": "flutter_windows.dll", "state": "changed"}])"},
      {"a file missing", [](const fs::path& folder) { fs::remove(folder / "data" / "icudtl.dat"); },
       kExitProblem, "  MISSING      data\\icudtl.dat  (listed, not there)\n",
       R"([{"path": "data\\icudtl.dat", "state": "missing"}])"},
      {"a folder where a listed file was",
       [](const fs::path& folder) {
         fs::remove(folder / "LICENSE");
         // The name is still there, so this counts as changed and not as missing.
         fs::create_directory(folder / "LICENSE");
       },
       kExitProblem, "  CHANGED      LICENSE", R"([{"path": "LICENSE", "state": "changed"}])"},
      {"a stray library beside keldan.exe",
       [](const fs::path& folder) { WriteFile(folder / "version.dll", "planted"); }, kExitProblem,
       "  EXTRA        version.dll  (not listed; Windows would load it)\n"
       "Remove version.dll: not part of Keldan, and Windows would load it into keldan.exe; if "
       "you did not put it there, check the computer for malware.\n",
       R"([{"path": "version.dll", "state": "extra"}])"},
      {"stray programs in data, in capitals",
       [](const fs::path& folder) {
         // The endings are matched in any case, and data is searched as well as the folder of
         // keldan.exe.
         WriteFile(folder / "data" / "Helper.EXE", "planted");
         WriteFile(folder / "data" / "x.Dll", "planted");
       },
       kExitProblem, "Remove data\\Helper.EXE and data\\x.Dll: not part of Keldan",
       R"([{"path": "data\\Helper.EXE", "state": "extra"},
           {"path": "data\\x.Dll", "state": "extra"}])"},
      {"a listed name in other letters is no stray",
       [](const fs::path& folder) {
         // Where case matters both files exist afterwards, and the one in other letters must not
         // count as extra. On Windows the two names mean one file, and the write puts the same
         // contents back.
         fs::rename(folder / "flutter_windows.dll", folder / "Flutter_Windows.DLL");
         WriteFile(folder / "flutter_windows.dll", "the bytes of flutter_windows.dll");
       },
       kExitOk, "0 differ", "[]"},
      {"other files are no finding",
       [](const fs::path& folder) {
         WriteFile(folder / "notes.txt", "mine");
         // The search for strays does not go down into flutter_assets, and notes.txt beside
         // keldan.exe is not a program or library.
         WriteFile(folder / "data" / "flutter_assets" / "deep.dll", "not where Windows looks");
       },
       kExitOk, "0 differ", "[]"},
      {"a damaged bill of materials",
       [](const fs::path& folder) { WriteFile(folder / "keldan-1.2.4+1.spdx.json", "{\"files\""); },
       kExitProblem,
       "Bill of materials: keldan-1.2.4+1.spdx.json cannot be used: it is not a JSON object.\n"
       "The bill of materials is damaged, so the files cannot be checked: reinstall Keldan.\n",
       "[]"},
      // An older version's, left from an update: keldan.exe's version decides.
      {"a stale bill of materials beside",
       [](const fs::path& folder) { WriteFile(folder / "keldan-1.2.3+1.spdx.json", "{}"); },
       kExitOk, "Bill of materials: keldan-1.2.4+1.spdx.json, 12 files listed, 0 differ", "[]"},
      {"the only one, of another version",
       [](const fs::path& folder) {
         // A single bill is used even when its version, 1.2.5, is not the 1.2.4 of keldan.exe. The
         // version only decides between several.
         fs::rename(folder / "keldan-1.2.4+1.spdx.json", folder / "keldan-1.2.5+1.spdx.json");
       },
       kExitOk, "Bill of materials: keldan-1.2.5+1.spdx.json, 12 files listed, 0 differ", "[]"},
      {"two bills of materials, none of keldan.exe's version",
       [](const fs::path& folder) {
         fs::rename(folder / "keldan-1.2.4+1.spdx.json", folder / "keldan-1.2.5+1.spdx.json");
         // With two bills and no match there is no ground to prefer one, so the check fails
         // instead of picking.
         WriteFile(folder / "keldan-1.2.3+1.spdx.json", "{}");
       },
       kExitProblem, "cannot be used: there are 2 of them and none is of keldan.exe's version.",
       "[]"},
      {"no bill of materials",
       [](const fs::path& folder) { fs::remove(folder / "keldan-1.2.4+1.spdx.json"); }, kExitOk,
       "Bill of materials: none", "[]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    keldan::test::TempWorkingDirectory folder("keldan_doctor_bundle_bill");
    WriteInstalledBundle(folder.path());
    c.change(folder.path());
    const DoctorRun text = Doctor({"bundle", folder.path().u8string()});
    EXPECT_EQ(text.code, c.code) << text.out << text.err;
    EXPECT_NE(text.out.find(c.words), std::string::npos) << text.out;
    const DoctorRun json = Doctor({"bundle", "--json", folder.path().u8string()});
    EXPECT_EQ(json.code, c.code);
    const Json report = JsonOf(json.out);
    // Parsed before the comparison, so spacing and the order of keys in the expected text do not
    // matter.
    EXPECT_EQ(report["findings"], Json::parse(c.findings)) << json.out;
    // intact follows the exit code in every case, so it is also true when there is no bill of
    // materials at all.
    EXPECT_EQ(report["intact"], c.code == kExitOk) << json.out;
  }
}

TEST(BundleCheck, BillOfMaterialsIsReadOrRefusedWithAReason) {
  const std::string sha = std::string(64, 'a');
  // The name goes into the JSON as it is, without escaping. The backslash case therefore passes
  // two backslashes, which the JSON parser reads as one.
  auto document = [&](const std::string& file_name, const std::string& checksums) {
    return R"({"files": [{"fileName": ")" + file_name + R"(", "checksums": )" + checksums + "}]}";
  };
  const std::string good_sum = R"([{"algorithm": "SHA256", "checksumValue": ")" + sha + R"("}])";
  const struct {
    const char* label;
    std::string text;
    // A part of the message. Files are counted from 1 in it, so the first entry is "file 1".
    const char* error;  // null: read
  } kCases[] = {
      {"a file", document("./data/app.so", good_sum), nullptr},
      {"upper-case digits",
       document("./a",
                R"([{"algorithm": "SHA256", "checksumValue": ")" + std::string(64, 'A') + R"("}])"),
       nullptr},
      {"not JSON", "files", "it is not a JSON object"},
      {"an array", "[]", "it is not a JSON object"},
      {"no files", "{}", "it has no list of files"},
      {"a file that is no object", R"({"files": [1]})", "file 1 is not an object"},
      {"no fileName", R"({"files": [{}]})", "file 1 has no fileName"},
      {"no ./", document("data/app.so", good_sum), "which is no \"./PATH\" inside the folder"},
      {"out of the folder", document("./../x.dll", good_sum), "inside the folder"},
      {"a dot part", document("./data/./app.so", good_sum), "inside the folder"},
      {"an empty part", document("./data//app.so", good_sum), "inside the folder"},
      {"a backslash", document("./data\\\\app.so", good_sum), "inside the folder"},
      {"a drive", document("./C:x.dll", good_sum), "inside the folder"},
      {"only SHA1", document("./a", R"([{"algorithm": "SHA1", "checksumValue": "00"}])"),
       "file 1 (\"a\") has no SHA-256"},
      {"63 digits",
       document("./a",
                R"([{"algorithm": "SHA256", "checksumValue": ")" + std::string(63, 'a') + R"("}])"),
       "has no SHA-256"},
      {"not hex",
       document("./a", R"([{"algorithm": "SHA256", "checksumValue": ")" + std::string(63, 'a') +
                           R"(g"}])"),
       "has no SHA-256"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const keldan::StatusOr<std::vector<ListedFile>> listed = ReadBillOfMaterials(c.text);
    if (c.error == nullptr) {
      // Fatal, because listed has no value to look at when the read failed.
      ASSERT_TRUE(listed.ok()) << listed.status().message();
      ASSERT_EQ(listed->size(), 1u);
      // The expected sum is in small letters for the upper-case case too: the reader must turn 64
      // "A" into 64 "a", or the comparison with a computed sum would fail.
      EXPECT_EQ(listed->front().sha256, sha);
    } else {
      ASSERT_FALSE(listed.ok());
      EXPECT_NE(listed.status().message().find(c.error), std::string::npos)
          << listed.status().message();
    }
  }
}

// ---- The Wine prefix that scripts/run keeps ----

TEST(RunPrefix, FollowsTheScriptsRule) {
  // WINEPREFIX is taken as it is. Otherwise "keldan/wineprefix" is put under XDG_DATA_HOME or,
  // failing that, under .local/share in HOME.
  const struct {
    const char* label;
    std::map<std::string, std::string> environment;
    // Empty when no variable helps; PosixSystem::StoreFolder turns that into its sentence about
    // --prefix.
    const char* prefix;
  } kCases[] = {
      {"WINEPREFIX wins", {{"WINEPREFIX", "/w"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/w"},
      {"the data home", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/keldan/wineprefix"},
      {"an empty value counts as unset",
       {{"WINEPREFIX", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/keldan/wineprefix"},
      {"nothing set", {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // RunPrefix gets its variables through a function, so the cases need not touch the real
    // environment. A missing one reads as empty, as in the doctor's EnvironmentValue.
    EXPECT_EQ(RunPrefix([&](const char* variable) {
                const auto value = c.environment.find(variable);
                return value == c.environment.end() ? std::string() : value->second;
              }),
              c.prefix);
  }
}

// ---- Command line ----

TEST(CommandLine, WrongUseGetsOneSentenceAndExitTwo) {
  // The cases go through the checks of Run in doctor.cc, whose order decides which sentence wins:
  // no command, unknown option, refused value, help, then words too many.
  const struct {
    std::vector<std::string> arguments;
    // A part of what goes to standard error. An option before any command, such as "--json", is
    // left over in the program itself and so is answered as a word that is no command.
    const char* sentence;
  } kCases[] = {
      {{}, "usage: keldan-doctor"},
      {{"check"},
       "keldan-doctor: \"check\" is not a command; the commands are bundle, options, stores and "
       "help. See keldan-doctor --help.\n"},
      {{"--json"}, "\"--json\" is not a command"},
      // The shipped doctor has no bridge commands.
      {{"request", "delete", "a"}, "\"request\" is not a command"},
      {{"bundle", "--verbose"}, "the command bundle has no option --verbose."},
      {{"bundle", "a", "b"}, "bundle takes one FOLDER."},
      // "++" ends a command's arguments in CLI11: what follows is one too many.
      {{"bundle", "a", "++", "b"}, "bundle takes one FOLDER."},
      {{"stores", "--prefix"}, "--prefix needs a value."},
      // CLI11 reads "--prefix=" as --prefix with its value still to come.
      {{"stores", "--prefix="}, "--prefix needs a value."},
      {{"stores", "--prefix=/p", "folder"}, "give either --prefix or PATH, not both."},
      {{"bundle", "--json=1"}, "--json takes no value."},
      // -hd is -h and -d; the wrong one is named rather than help shown.
      {{"stores", "-hd"}, "the command stores has no option -d."},
      {{"help", "--json"}, "the command help has no option --json."},
      {{"help", "check"}, "\"check\" is not a command"},
      {{"help", "stores", "bundle"}, "help takes one COMMAND."},
      {{"options", "--days"}, "the command options has no option --days."},
      // The first wrong argument is named.
      {{"stores", "--verbose", "--prefix"}, "the command stores has no option --verbose."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sentence);
    const DoctorRun run = Doctor(c.arguments);
    EXPECT_EQ(run.code, kExitUsage);
    // A script that reads standard output must get nothing from a wrong command line, not even
    // when the answer is the help, as for no arguments.
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.sentence), std::string::npos) << run.err;
  }
}

TEST(CommandLine, HelpIsOnStandardOutput) {
  // The flag and the help command are two ways through Run: the flag is caught while parsing, the
  // command runs afterwards. Both must end in exit code 0 and the same stream.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"help"}, {"help", "stores"}, {"stores", "--help"}, {"bundle", "-h"}}) {
    const DoctorRun run = Doctor(arguments);
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_TRUE(run.err.empty()) << run.err;
    // rfind from position 0 can match only at the start, so the usage line has to come first.
    EXPECT_EQ(run.out.rfind("usage: keldan-doctor", 0), 0u) << run.out;
  }
  // The list of commands is the program's own, the help command last.
  const std::string help = Doctor({"--help"}).out;
  // The line break and two spaces find a row of the list, not the same word inside a sentence.
  const size_t bundle = help.find("\n  bundle ");
  const size_t options = help.find("\n  options ");
  const size_t stores = help.find("\n  stores ");
  const size_t command_help = help.find("\n  help ");
  EXPECT_LT(bundle, options) << help;
  EXPECT_LT(options, stores) << help;
  EXPECT_LT(stores, command_help) << help;
  // find gives npos, the largest size_t, for a row that is missing. With the last position known
  // to be real, the three comparisons above prove that the others were found as well.
  EXPECT_NE(command_help, std::string::npos) << help;
  EXPECT_EQ(help.find("request"), std::string::npos) << help;
  // A command's help names its options and its argument.
  const std::string stores_help = Doctor({"help", "stores"}).out;
  // The line break at the end fixes the whole usage line: nothing may follow [PATH], such as the
  // WORDS... of a command that takes words.
  EXPECT_EQ(stores_help.rfind("usage: keldan-doctor stores [OPTIONS] [PATH]\n", 0), 0u)
      << stores_help;
  for (const char* word : {"--days", "--prefix WINEPREFIX", "--json", "PATH", "DAMAGED"}) {
    EXPECT_NE(stores_help.find(word), std::string::npos) << word << " in " << stores_help;
  }
}

TEST(CommandLine, OptionValuesAreTakenAsGiven) {
  keldan::test::TempWorkingDirectory folder("keldan_doctor_option_values");
  const struct {
    std::vector<std::string> arguments;
    // The prefix that the command asked the system about. "default-prefix" is what the test's
    // system gives when there is no --prefix.
    std::string prefix;
  } kCases[] = {
      {{"stores"}, "default-prefix"},
      {{"stores", "--prefix", "p"}, "p"},
      {{"stores", "--prefix=p"}, "p"},
      {{"stores", "--prefix=", "p"}, "p"},
      {{"stores", "--prefix=a=b"}, "a=b"},
      {{"stores", "--prefix", "--days"}, "--days"},
      {{"stores", "--prefix", "-"}, "-"},
      {{"stores", "--prefix", "a", "--prefix", "b"}, "b"},
      {{"stores", "--days", "--prefix", "/p"}, "/p"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prefix);
    // The store folder is the new, empty one, so each run ends in 0 and only the prefix tells the
    // cases apart. --prefix takes the next word even when it looks like an option, and the last of
    // two wins.
    const DoctorRun run = Doctor(c.arguments, folder.path().u8string());
    EXPECT_EQ(run.code, kExitOk) << run.err;
    EXPECT_EQ(run.asked_prefix, c.prefix);
  }
  // The argument, whatever it looks like: after "--", which ends the options,
  // and a path that begins with "/", which is no option on Windows either.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"stores", "--", "--days"}, {"stores", "/days"}}) {
    SCOPED_TRACE(arguments.back());
    const DoctorRun run = Doctor(arguments, folder.path().u8string());
    // Exit code 1, not 2, shows that the word was read as a path that does not exist and not as an
    // option.
    EXPECT_EQ(run.code, kExitProblem) << run.err;
    // "days" is the common end of both paths, since the message shows them made absolute.
    EXPECT_NE(run.err.find("days is not there"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace keldan::doctor
