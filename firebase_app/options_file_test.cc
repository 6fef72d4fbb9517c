// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/options_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_directory.h"

namespace firebase {
namespace {

namespace fs = std::filesystem;
using keldan::test::LogCapture;

// The search tries this name first and kPlainFile second; kBothFailed lists them in the same
// order.
constexpr char kDesktopFile[] = "google-services-desktop.json";
constexpr char kPlainFile[] = "google-services.json";
// Closes every parse failure message. Expected lines put the parser's own words, or a '*' for
// them, in front of it.
constexpr char kParseErrorEnd[] = ". Check the config string passed to App::CreateFromJsonConfig()";
constexpr char kNoClient[] =
    "E 'client' data (oauth client ID, API key etc.) not found in Firebase config.";
constexpr char kNoProjectInfo[] = "E 'project_info' not found in Firebase config.";
// Logged by the search over both names, after whatever each file logged on its own.
// ReadOptionsFile does not log it, so a missing file read directly gives no line at all.
constexpr char kBothFailed[] =
    "E Unable to load Firebase app options ([google-services-desktop.json, "
    "google-services.json] are missing or malformed)";
// Logged by FillMissingRequiredOptions when the search has failed, between kBothFailed and
// kRequired.
constexpr char kNoDefaults[] =
    "E Failed to load default options when attempting to populate missing fields";
constexpr char kRequired[] = "E App ID, API key, and Project ID must be specified in App options.";

// The parse failure of a text that holds something before its JSON object.
std::string Refused(const std::string& first_word) {
  // The '*' covers the position and whatever else the parser writes before "expecting", so these
  // cases do not depend on line and column. Refused("table") matches a line that ends its parser
  // part with "instead got: table".
  return "E Failed to parse Firebase config: *expecting: { instead got: " + first_word +
         kParseErrorEnd;
}

// Warn("API key") gives "W API key not set in the Firebase config.", where the leading letter is
// the level that Lines adds.
std::string Warn(const char* item) {
  return std::string("W ") + item + " not set in the Firebase config.";
}
// The order is part of the expectation, because ExpectLines compares line by line. Cases that
// expect some of these warnings list them in this same order: database URL, storage bucket,
// project ID, API key, app ID.
const std::vector<std::string> kAllWarnings = {Warn("Database URL"), Warn("Storage bucket"),
                                               Warn("Project ID"), Warn("API key"), Warn("App ID")};

// Log lines as "<level letter> <text>".
std::vector<std::string> Lines(const LogCapture& capture) {
  std::vector<std::string> lines;
  for (const auto& line : capture.lines()) {
    // A message at a level other than warning or error gets "? ", which begins no expected line,
    // so an unexpected informational message fails the test instead of passing unnoticed.
    const char* level = line.first == kLogLevelWarning ? "W "
                        : line.first == kLogLevelError ? "E "
                                                       : "? ";
    lines.push_back(level + line.second);
  }
  return lines;
}

// Equal, except that one '*' in the expected line stands for any text.
bool LineMatches(const std::string& expected, const std::string& actual) {
  // Only the first '*' is a wildcard; a second one would have to appear literally in the actual
  // line. A line without a '*' must match exactly.
  const size_t star = expected.find('*');
  if (star == std::string::npos) return expected == actual;
  const std::string head = expected.substr(0, star);
  const std::string tail = expected.substr(star + 1);
  // The length check comes first for two reasons. It keeps the subtraction below from wrapping
  // around on a short line, and it stops head and tail from sharing characters: "ab*bc" must not
  // match "abc", although that text begins with "ab" and ends with "bc".
  return actual.size() >= head.size() + tail.size() && actual.compare(0, head.size(), head) == 0 &&
         actual.compare(actual.size() - tail.size(), tail.size(), tail) == 0;
}

// Requires the same number of lines in the same order. The comparison stops at the first mismatch,
// and a difference in count skips the loop, so expected[i] stays in range. A failure then prints
// both complete lists.
void ExpectLines(const LogCapture& capture, const std::vector<std::string>& expected) {
  const std::vector<std::string> actual = Lines(capture);
  bool same = actual.size() == expected.size();
  for (size_t i = 0; same && i < actual.size(); ++i) same = LineMatches(expected[i], actual[i]);
  EXPECT_TRUE(same) << "actual: " << ::testing::PrintToString(actual)
                    << "\nexpected: " << ::testing::PrintToString(expected);
}

// All eight fields, in a form that a failed comparison shows readably.
std::string Fields(const AppOptionSet& o) {
  // Every field is named in the text, so a value that lands in the wrong field changes the string
  // even when the values themselves are the same. A new field in AppOptionSet has to be added here
  // or the tests will not notice it.
  return "api_key=" + o.api_key + " app_id=" + o.app_id + " project_id=" + o.project_id +
         " database_url=" + o.database_url + " storage_bucket=" + o.storage_bucket +
         " messaging_sender_id=" + o.messaging_sender_id + " client_package=" + o.client_package +
         " analytics_tracking_id=" + o.analytics_tracking_id;
}

// Builds the expected or starting options. The API key comes before the app ID, and trailing
// fields left out are empty. The arguments are all strings, so two swapped values still compile
// and show up only as a failed comparison.
AppOptionSet Options(const std::string& api_key, const std::string& app_id,
                     const std::string& project_id, const std::string& database_url = "",
                     const std::string& storage_bucket = "",
                     const std::string& messaging_sender_id = "",
                     const std::string& client_package = "",
                     const std::string& analytics_tracking_id = "") {
  // The values are passed by position, so this list has to follow the field order of AppOptionSet.
  return AppOptionSet{api_key,        app_id,
                      project_id,     database_url,
                      storage_bucket, messaging_sender_id,
                      client_package, analytics_tracking_id};
}

// One member of the top-level object, without the braces around it, so that a case can put it next
// to a client list or use it with no client at all.
constexpr char kProject[] =
    R"("project_info": {"project_number": "42", "firebase_url": "https://db.example",
        "project_id": "proj", "storage_bucket": "bucket.example"})";

// The extra text goes inside the client object after client_info, so it must be empty or begin
// with a comma. The default supplies one API key, "key-1"; passing another text replaces that key
// instead of adding to it.
std::string Client(const std::string& package, const std::string& app_id,
                   const std::string& extra = R"(, "api_key": [{"current_key": "key-1"}])") {
  return R"({"client_info": {"mobilesdk_app_id": ")" + app_id +
         R"(", "android_client_info": {"package_name": ")" + package + R"("}})" + extra + "}";
}

// Takes the inside of the client array: one object, several joined by commas, or an empty string,
// which gives an empty array. The project values are the same for every caller.
std::string File(const std::string& clients) {
  return std::string("{") + kProject + R"(, "client": [)" + clients + "]}";
}

// What File(Client("pkg.one", "app-1")) must produce from empty options. The project number "42"
// arrives as the messaging sender ID, and the tracking ID stays empty because that text has no
// services.
const AppOptionSet kFromFile =
    Options("key-1", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one");

// Each row gives the starting options, the text, the result, the options afterwards and the exact
// log. The order of the log matters as much as its content: a missing section is reported first
// and the warnings for unset fields follow.
TEST(ParseOptionsJson, MapsTheFileAndLogsInOrder) {
  const struct {
    const char* label;
    // Values held before the call matter in two ways. A path that the file lacks leaves them in
    // place, and the warnings look at the final value: a held "held-db" prevents the database URL
    // warning, while an empty string in the file replaces "old-db" and causes it.
    AppOptionSet before;
    // A std::string, not a literal pointer, so that a row can be assembled from the helpers and
    // can contain a NUL followed by more text.
    std::string json;
    // True does not mean that the required fields are filled. A file with a usable client loads
    // even when its app ID is missing and its project ID is empty; those are warnings here, and
    // FillMissingRequiredOptions is what rejects them.
    bool ok;
    // Also checked when the result is false. Without a usable client the project values have
    // already been assigned and remain, whereas a text that fails to parse assigns nothing.
    AppOptionSet after;
    std::vector<std::string> lines;
  } kCases[] = {
      {"complete file", {}, File(Client("pkg.one", "app-1")), true, kFromFile, {}},
      {"bare keys and trailing commas",
       {},
       R"({project_info: {project_number: "42", firebase_url: "https://db.example",
           project_id: "proj", storage_bucket: "bucket.example",},
           client: [{client_info: {mobilesdk_app_id: "app-1",
           android_client_info: {package_name: "pkg.one",},}, api_key: [{current_key: "key-1"},],},],})",
       true,
       kFromFile,
       {}},
      {"leading byte order mark",
       {},
       "\xEF\xBB\xBF" + File(Client("pkg.one", "app-1")),
       true,
       kFromFile,
       {}},
      {"text after a NUL is not seen",
       {},
       File(Client("pkg.one", "app-1")) + std::string(1, '\0') + "garbage",
       true,
       kFromFile,
       {}},
      {"first client without android_client_info is passed over",
       {},
       File(
           R"({"client_info": {"mobilesdk_app_id": "app-0"}, "api_key": [{"current_key": "k0"}]}, )" +
           Client("pkg.one", "app-1") + ", " + Client("pkg.two", "app-2")),
       true,
       kFromFile,
       {}},
      {"an empty package name qualifies",
       {},
       File(Client("", "app-1")),
       true,
       Options("key-1", "app-1", "proj", "https://db.example", "bucket.example", "42", ""),
       {}},
      {"first api_key entry with current_key wins",
       {},
       File(Client("pkg.one", "app-1",
                   R"(, "api_key": [{}, {"current_key": "key-2"}, {"current_key": "key-3"}])")),
       true,
       Options("key-2", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one"),
       {}},
      {"no current_key keeps the key held before",
       Options("held", "", ""),
       File(Client("pkg.one", "app-1", R"(, "api_key": [{}])")),
       true,
       Options("held", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one"),
       {}},
      {"tracking ID from the whole chain",
       {},
       File(Client("pkg.one", "app-1",
                   R"(, "api_key": [{"current_key": "key-1"}], "services": {"analytics_service":
                      {"status": 2, "analytics_property": {"tracking_id": "UA-1"}}})")),
       true,
       Options("key-1", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one",
               "UA-1"),
       {}},
      {"partial chain leaves the tracking ID",
       Options("", "", "", "", "", "", "", "T"),
       File(Client("pkg.one", "app-1",
                   R"(, "api_key": [{"current_key": "key-1"}], "services": {"analytics_service":
                      {"status": 2}})")),
       true,
       Options("key-1", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one",
               "T"),
       {}},
      {"missing app ID and empty project ID warn but load",
       Options("", "", "", "", "", "", "", ""),
       R"({"project_info": {"project_id": ""}, "client": [{"client_info":
           {"android_client_info": {"package_name": "p"}}, "api_key": [{"current_key": "k"}]}]})",
       true,
       Options("k", "", "", "", "", "", "p"),
       {Warn("Database URL"), Warn("Storage bucket"), Warn("Project ID"), Warn("App ID")}},
      {"an empty string present replaces the value held",
       Options("", "", "", "old-db"),
       R"({"project_info": {"firebase_url": "", "storage_bucket": "b", "project_id": "p"},
           "client": [{"client_info": {"mobilesdk_app_id": "a",
           "android_client_info": {"package_name": "p"}}, "api_key": [{"current_key": "k"}]}]})",
       true,
       Options("k", "a", "p", "", "b", "", "p"),
       {Warn("Database URL")}},
      {"values held before count as set",
       Options("", "", "", "held-db", "held-bucket"),
       R"({"project_info": {"project_id": "p"}, "client": [{"client_info":
           {"mobilesdk_app_id": "a", "android_client_info": {"package_name": "p"}},
           "api_key": [{"current_key": "k"}]}]})",
       true,
       Options("k", "a", "p", "held-db", "held-bucket", "", "p"),
       {}},
      {"undeclared keys of every kind at every depth",
       {},
       R"({"extra_top": {"a": [1, 2.5, {"b": null}], "c": true}, "project_info": {
           "project_number": "42", "firebase_url": "https://db.example", "unknown": [],
           "project_id": "proj", "storage_bucket": "bucket.example", "n": -3e5}, "client": [{
           "client_info": {"mobilesdk_app_id": "app-1", "android_client_info": {
           "package_name": "pkg.one", "certificate": false}, "x": "y"}, "api_key": [{
           "current_key": "key-1", "other": {"deep": [[{"deeper": null}]]}}], "services": {
           "appinvite_service": {"status": 1, "other_platform_oauth_client": [{"client_id": "c",
           "client_type": 3}]}, "not_a_service": 7}}], "configuration_version": "1", "z": null})",
       true,
       kFromFile,
       {}},
      {"every field the schema declares, at its declared type, as downloaded files have them",
       {},
       R"({"project_info": {"project_number": "42", "firebase_url": "https://db.example",
           "project_id": "proj", "storage_bucket": "bucket.example"},
           "client": [{"client_info": {"mobilesdk_app_id": "app-1",
           "android_client_info": {"package_name": "pkg.one"}},
           "oauth_client": [{"client_id": "42-a.apps.example.com", "client_type": 1,
             "android_info": {"package_name": "pkg.one", "certificate_hash": "0123abcd"}},
             {"client_id": "42-b.apps.example.com", "client_type": 3}],
           "api_key": [{"current_key": "key-1"}],
           "services": {
             "analytics_service": {"status": 2, "analytics_property": {"tracking_id": "UA-1"}},
             "appinvite_service": {"status": 1},
             "ads_service": {"status": 2, "test_banner_ad_unit_id": "ca-b",
               "test_interstitial_ad_unit_id": "ca-i", "analytics_service": {"status": 1,
               "analytics_property": {"tracking_id": "UA-2"}}}}}],
           "configuration_version": "1"})",
       true,
       Options("key-1", "app-1", "proj", "https://db.example", "bucket.example", "42", "pkg.one",
               "UA-1"),
       {}},
      {"no project_info: client not examined, all warnings",
       {},
       R"({"client": [)" + Client("pkg.one", "app-1") + "]}",
       false,
       {},
       [] {
         // Without project_info the client is not looked at, so the key and app ID in this text
         // are not taken and all five warnings follow the error.
         std::vector<std::string> lines = {kNoProjectInfo};
         lines.insert(lines.end(), kAllWarnings.begin(), kAllWarnings.end());
         return lines;
       }()},
      {"no client",
       {},
       std::string("{") + kProject + "}",
       false,
       Options("", "", "proj", "https://db.example", "bucket.example", "42"),
       {kNoClient, Warn("API key"), Warn("App ID")}},
      {"empty client array",
       {},
       File(""),
       false,
       Options("", "", "proj", "https://db.example", "bucket.example", "42"),
       {kNoClient, Warn("API key"), Warn("App ID")}},
      {"no client has a package name",
       {},
       File(R"({"client_info": {"mobilesdk_app_id": "a", "android_client_info": {}}})"),
       false,
       Options("", "", "proj", "https://db.example", "bucket.example", "42"),
       {kNoClient, Warn("API key"), Warn("App ID")}},
      {"empty object",
       {},
       "{}",
       false,
       {},
       [] {
         // Both sections are missing here, yet only project_info is reported: the check for it
         // comes first and ends the mapping, so kNoClient must not appear.
         std::vector<std::string> lines = {kNoProjectInfo};
         lines.insert(lines.end(), kAllWarnings.begin(), kAllWarnings.end());
         return lines;
       }()},
      // The parser's position reads "(line, column)" on every platform, as
      // FlatBuffers writes it when built for Windows.
      {"empty text",
       {},
       "",
       false,
       {},
       {std::string("E Failed to parse Firebase config: (1, 0): error: input file is empty") +
        kParseErrorEnd}},
      {"only white space and comments",
       {},
       " \n\t// note\n/* block */ \r\n",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *input file is empty") + kParseErrorEnd}},
      {"declared string given a number, on the third line",
       {},
       "{\n\"project_info\": {\n  \"project_id\": 5}}",
       false,
       {},
       {std::string("E Failed to parse Firebase config: (3, 17): error: expecting: string "
                    "constant instead got: integer constant") +
        kParseErrorEnd}},
      {"unterminated object",
       {},
       R"({"project_info": {"project_id": "p")",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *") + kParseErrorEnd}},
      {"undeclared value nested too deep",
       {},
       R"({"x": )" + std::string(500, '[') + std::string(500, ']') + "}",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *maximum parsing depth 65 reached") +
        kParseErrorEnd}},
      {"duplicate declared key",
       {},
       R"({"project_info": {"project_id": "a", "project_id": "b"}})",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *field set more than once: project_id") +
        kParseErrorEnd}},
      {"invalid UTF-8 in a string",
       {},
       "{\"project_info\": {\"project_id\": \"a\xFF\"}}",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *illegal UTF-8 sequence") +
        kParseErrorEnd}},
      {"doubled byte order mark",
       {},
       "\xEF\xBB\xBF\xEF\xBB\xBF" + File(Client("pkg.one", "app-1")),
       false,
       {},
       {std::string("E Failed to parse Firebase config: *illegal character: code: -17") +
        kParseErrorEnd}},
      {"a JSON array",
       {},
       "[1]",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *") + kParseErrorEnd}},
      // The text is one JSON object: schema statements, which would let a file
      // change the schema or name other files to read, are refused.
      {"a table declaration",
       {},
       "table Extra { a:int; } " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("table")}},
      {"schema declarations only", {}, "table Extra { a:int; }", false, {}, {Refused("table")}},
      {"a namespace",
       {},
       "namespace other; " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("namespace")}},
      {"a root type",
       {},
       "root_type firebase.fbs.ProjectInfo; {\"project_id\": \"p\"}",
       false,
       {},
       {Refused("root_type")}},
      {"an attribute",
       {},
       "attribute \"priority\"; " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("attribute")}},
      {"an enum",
       {},
       "enum E : byte { A } " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("enum")}},
      {"a file identifier",
       {},
       "file_identifier \"KELD\"; " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("file_identifier")}},
      {"a native include",
       {},
       "native_include \"x.h\"; " + File(Client("pkg.one", "app-1")),
       false,
       {},
       {Refused("native_include")}},
      {"a schema statement after the object",
       {},
       File(Client("pkg.one", "app-1")) + " table Extra { a:int; }",
       false,
       {},
       {std::string(
            "E Failed to parse Firebase config: *expecting: end of file instead got: table") +
        kParseErrorEnd}},
      {"comments before and after the object",
       {},
       "// options\n/* for the desktop */ " + File(Client("pkg.one", "app-1")) + " // end\n",
       true,
       kFromFile,
       {}},
      {"single quotes",
       {},
       "{'project_info': {'project_number': '42', 'firebase_url': 'https://db.example', "
       "'project_id': 'proj', 'storage_bucket': 'bucket.example'}, 'client': [{'client_info': "
       "{'mobilesdk_app_id': 'app-1', 'android_client_info': {'package_name': 'pkg.one'}}, "
       "'api_key': [{'current_key': 'key-1'}]}]}",
       true,
       kFromFile,
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // A copy, because the table is constant and the call writes into its argument.
    AppOptionSet options = c.before;
    // A separate capture for each row, so the lines of one row are not counted against the next.
    LogCapture capture;
    // Passing c_str() ends the visible text at its first NUL. That is why the row with "garbage"
    // behind a NUL loads without an error.
    EXPECT_EQ(ParseOptionsJson(c.json.c_str(), &options), c.ok);
    EXPECT_EQ(Fields(options), Fields(c.after));
    ExpectLines(capture, c.lines);
  }
}

// Runs each test in an empty working directory of its own.
class OptionsFileTest : public ::testing::Test {
 protected:
  // The directory is named after the running test, so tests of this fixture do not share one.
  // Relative names such as kDesktopFile then refer to files that the test wrote itself.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    working_dir_ = std::make_unique<keldan::test::TempWorkingDirectory>("keldan-options-test-" +
                                                                        std::string(info->name()));
  }
  void TearDown() override { working_dir_.reset(); }

  static void Write(const std::string& name, const std::string& contents) {
    // Binary mode keeps the bytes as given; text mode on Windows would turn each "\n" into two
    // bytes and change the size. The unnamed stream is destroyed at the end of the statement,
    // which closes the file before a test reads it. An existing file of that name is replaced.
    std::ofstream(name, std::ios::binary) << contents;
  }

  // Held by pointer so that it is created in SetUp and destroyed in TearDown, not along with the
  // fixture object.
  std::unique_ptr<keldan::test::TempWorkingDirectory> working_dir_;
};

// The complete file padded with spaces to the given size.
std::string PaddedFile(size_t size) {
  // The size must be at least the length of the JSON text, because resize would otherwise cut it.
  // Spaces after the object are valid, so a padded file can be turned down only for its size.
  std::string text = File(Client("pkg.one", "app-1"));
  text.resize(size, ' ');
  return text;
}

// Separates failures of reading from failures of parsing. A file that is too large, missing or a
// folder returns false without a log line, while an empty file is read successfully and then
// reported by the parser.
TEST_F(OptionsFileTest, ReadOptionsFileReadsOnlyWhatFitsTheCap) {
  // The cap is inclusive: 512000 bytes load, and the 512001 bytes of the next file do not.
  Write("exact.json", PaddedFile(kMaxOptionsFileSize));
  Write("over.json", PaddedFile(kMaxOptionsFileSize + 1));
  // The NUL and the broken text after it are part of the file and are read with it, but parsing
  // stops at the NUL, so the file loads.
  Write("with-nul.json", File(Client("pkg.one", "app-1")) + std::string(1, '\0') + "{{{");
  Write("empty.json", "");
  fs::create_directory("folder.json");
  const struct {
    // The path is UTF-8. In "bad\xFF.json" the invalid byte follows three letters, so its offset
    // counted from zero is 3, as the expected message says. This is the one failure before parsing
    // that logs a line.
    const char* path;
    bool ok;
    std::vector<std::string> lines;
  } kCases[] = {
      {"exact.json", true, {}},
      {"over.json", false, {}},
      {"missing.json", false, {}},
      {"folder.json", false, {}},
      {"with-nul.json", true, {}},
      {"empty.json",
       false,
       {std::string("E Failed to parse Firebase config: *input file is empty") + kParseErrorEnd}},
      {"bad\xFF.json",
       false,
       {"E Can't convert path 'bad\xFF.json' to UTF-16: invalid UTF-8 sequence at byte 3"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    AppOptionSet options;
    LogCapture capture;
    EXPECT_EQ(ReadOptionsFile(c.path, &options), c.ok);
    if (c.ok) {
      // Compared only for files that load; the failing rows are judged by their result and their
      // log.
      EXPECT_EQ(Fields(options), Fields(kFromFile));
    }
    ExpectLines(capture, c.lines);
  }
}

// An include statement in an options file names a file that the parser would
// open and parse as schema text. The file below is one that it would accept,
// and the text after the include would then load; instead the include is
// refused before any file is looked at.
TEST_F(OptionsFileTest, IncludeStatementsAreRefusedWithoutReadingTheFile) {
  Write("more.fbs", "table More { a:int; }");
  const std::string loads_after_include =
      " root_type firebase.fbs.GoogleServices; " + File(Client("pkg.one", "app-1"));
  // The rows differ in whether the named file exists and in what stands before the include, but
  // must all end the same way. If the parser tried to open "missing.fbs", the message would
  // concern that file and not the word "include".
  const struct {
    const char* label;
    std::string text;
  } kCases[] = {
      {"a readable schema", "include \"more.fbs\";" + loads_after_include},
      {"a missing file", "include \"missing.fbs\"; " + File(Client("pkg.one", "app-1"))},
      {"after a byte order mark and comments",
       "\xEF\xBB\xBF// options\n/* first */ include 'more.fbs';" + loads_after_include},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Replaces the text of the previous row, since all rows use the same file name.
    Write(kDesktopFile, c.text);
    AppOptionSet options;
    LogCapture capture;
    EXPECT_FALSE(ReadOptionsFile(kDesktopFile, &options));
    // A refused text must leave the options empty, even though a complete object follows the
    // include statement.
    EXPECT_EQ(Fields(options), Fields({}));
    ExpectLines(capture, {Refused("include")});
  }
}

TEST_F(OptionsFileTest, FileSearchTriesBothNamesInOrder) {
  // The two texts differ in package and app ID, so the resulting options show which file was
  // loaded. Both strings must outlive the table below, which holds pointers into them.
  const std::string valid = File(Client("pkg.one", "app-1"));
  const std::string second = File(Client("pkg.two", "app-2"));
  const struct {
    const char* label;
    const char* desktop;  // null: no such file
    const char* plain;
    bool ok;
    AppOptionSet after;
    // In the row where the desktop file wins, the plain file is a lone "{" and no line is
    // expected: reading it would log a parse error. With neither file present there is one line,
    // because a missing file adds none of its own.
    std::vector<std::string> lines;
  } kCases[] = {
      {"neither file", nullptr, nullptr, false, {}, {kBothFailed}},
      {"desktop file wins", valid.c_str(), "{", true, kFromFile, {}},
      {"malformed desktop file, valid plain file",
       "{",
       second.c_str(),
       true,
       Options("key-1", "app-2", "proj", "https://db.example", "bucket.example", "42", "pkg.two"),
       {std::string("E Failed to parse Firebase config: *") + kParseErrorEnd}},
      // The first file assigns project values before it fails for lack of a
      // client; the second assigns only what it holds.
      {"values of a failed first file stay",
       R"({"project_info": {"firebase_url": "first-db"}})",
       R"({"project_info": {"project_id": "p2"}, "client": [{"client_info":
           {"mobilesdk_app_id": "a2", "android_client_info": {"package_name": "p"}}}]})",
       true,
       Options("", "a2", "p2", "first-db", "", "", "p"),
       {kNoClient, Warn("Storage bucket"), Warn("Project ID"), Warn("API key"), Warn("App ID"),
        Warn("Storage bucket"), Warn("API key")}},
      {"both malformed",
       "{",
       "[",
       false,
       {},
       {std::string("E Failed to parse Firebase config: *") + kParseErrorEnd,
        std::string("E Failed to parse Firebase config: *") + kParseErrorEnd, kBothFailed}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Removing a file that is not there is normal here, and this overload reports errors through
    // the code instead of throwing.
    std::error_code ignored;
    // Both names are cleared before each row, so a null entry really means that no such file
    // exists and not that an earlier row's file is still there.
    fs::remove(kDesktopFile, ignored);
    fs::remove(kPlainFile, ignored);
    if (c.desktop != nullptr) Write(kDesktopFile, c.desktop);
    if (c.plain != nullptr) Write(kPlainFile, c.plain);
    // One object serves both attempts of a row. In the row with "first-db", the first file leaves
    // that URL behind, and the second adds "p2" and "a2". The second group of warnings therefore
    // names just the storage bucket and the API key.
    AppOptionSet options;
    LogCapture capture;
    EXPECT_EQ(ReadOptionsFromConfigFiles(&options), c.ok);
    EXPECT_EQ(Fields(options), Fields(c.after));
    ExpectLines(capture, c.lines);
  }
}

// The file holds more than the required fields, but only the API key, app ID and project ID are
// taken from it, and only where they are empty. With everything missing, the database URL, bucket,
// sender ID and package stay empty although the file has them.
TEST_F(OptionsFileTest, CompletionTakesOnlyTheEmptyRequiredFields) {
  // Written once for all rows, as completion only reads it.
  Write(kDesktopFile, File(Client("pkg.one", "app-1")));
  const struct {
    const char* label;
    // Values such as "own-app" and "own-db" differ from those in the file, so an overwritten field
    // would show in the comparison.
    AppOptionSet before;
    bool ok;
    AppOptionSet after;
  } kCases[] = {
      {"only the API key missing", Options("", "own-app", "own-proj", "own-db"), true,
       Options("key-1", "own-app", "own-proj", "own-db")},
      {"everything missing", {}, true, Options("key-1", "app-1", "proj")},
      {"only the App ID missing", Options("own-key", "", "own-proj", "own-db", "own-bucket", "7"),
       true, Options("own-key", "app-1", "own-proj", "own-db", "own-bucket", "7")},
      {"only the project ID missing", Options("own-key", "own-app", ""), true,
       Options("own-key", "own-app", "proj")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    AppOptionSet options = c.before;
    LogCapture capture;
    EXPECT_EQ(FillMissingRequiredOptions(&options), c.ok);
    EXPECT_EQ(Fields(options), Fields(c.after));
    // The file supplies every value that has a warning, so a successful completion logs nothing.
    ExpectLines(capture, {});
  }
}

TEST_F(OptionsFileTest, CompleteOptionsOpenNoFile) {
  Write(kDesktopFile, "{");  // would log a parse error if it were read
  // Just the three required fields are set. The empty database URL and storage bucket must not be
  // a reason to read the file.
  AppOptionSet options = Options("k", "a", "p");
  LogCapture capture;
  EXPECT_TRUE(FillMissingRequiredOptions(&options));
  EXPECT_EQ(Fields(options), Fields(Options("k", "a", "p")));
  // The empty log is the proof that the file was left alone, since the options would look the same
  // after a failed read.
  ExpectLines(capture, {});
}

// Covers the two ways completion can fail: no file could be loaded, or one loaded but a required
// field is still empty afterwards.
TEST_F(OptionsFileTest, CompletionFailureMessagesInOrder) {
  AppOptionSet options = Options("", "a", "");
  {
    // The inner scope ends this capture before the second call, which has a capture of its own
    // below.
    LogCapture capture;
    EXPECT_FALSE(FillMissingRequiredOptions(&options));
    // The lines come from three successive steps: the search gives up, completion reports that it
    // has no defaults, and the final check finds required fields still empty. That last check runs
    // even after a failed search.
    ExpectLines(capture, {kBothFailed, kNoDefaults, kRequired});
  }
  // The app ID given by the caller survives the failed attempt, and nothing else has been filled
  // in.
  EXPECT_EQ(Fields(options), Fields(Options("", "a", "")));

  // A file that loads but holds an empty project ID.
  Write(kPlainFile, R"({"project_info": {"project_id": "", "firebase_url": "d",
      "storage_bucket": "s"}, "client": [{"client_info": {"mobilesdk_app_id": "a",
      "android_client_info": {"package_name": "p"}}, "api_key": [{"current_key": "k"}]}]})");
  LogCapture capture;
  EXPECT_FALSE(FillMissingRequiredOptions(&options));
  // Loading succeeds, so neither kBothFailed nor kNoDefaults appears. The file gives an empty
  // project ID, which causes the warning while it is mapped and then the error from the final
  // check. The absent desktop file, tried first, leaves no line.
  ExpectLines(capture, {Warn("Project ID"), kRequired});
}

}  // namespace
}  // namespace firebase
