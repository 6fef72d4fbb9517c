// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor-dev's bridge commands: requests to the bytes of the wire
// format, replies back to envelopes, and their command lines.
#include "tools/doctor/dev/bridge_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hex_bytes.h"
#include "tests/support/temp_working_directory.h"
#include "tools/doctor/dev/reply_reports.h"
#include "tools/doctor/dev/request_forms.h"
#include "tools/doctor/doctor_test_support.h"
#include "tools/doctor/setup_commands.h"

namespace keldan::doctor {
namespace {

using keldan::doctor::test::DoctorRun;
using keldan::doctor::test::JsonOf;
using keldan::doctor::test::WriteFile;
using keldan::test::Hex;

// The developer's doctor on arguments: the shipped commands and the bridge's.
DoctorRun Doctor(const std::vector<std::string>& arguments) {
  // The bridge's rows go after the shipped ones, into this program's own list. The order matters:
  // the message for an unknown command names the commands in it, and a test below compares that
  // sentence.
  DoctorProgram doctor = {"keldan-doctor-dev", SetupCommands()};
  const std::vector<Command>& bridge = BridgeCommands();
  doctor.commands.insert(doctor.commands.end(), bridge.begin(), bridge.end());
  return keldan::doctor::test::RunWith(doctor, arguments);
}

// ---- Bridge requests ----

TEST(BridgeRequest, ReadableFormsGiveTheWireBytes) {
  const std::string core =
      "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
  const std::string app = "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";
  // The record is a list of 14 (0E) values: an empty text for the API key that was not given (07
  // 00), the three texts of one byte each, and ten nulls for the optional fields. A new field
  // would change both the count and the number of nulls.
  const std::string options_bcd =  // the options record with app ID b, sender c, project d
      "81 0C 0E 07 00 07 01 62 07 01 63 07 01 64 00 00 00 00 00 00 00 00 00 00";
  // The case with "databaseUrl=" shows the two defaults side by side: the four required options
  // become empty texts (07 00 four times), the next field stays null (00), and the URL, being
  // named, is an empty text (07 00) instead of null. The first two cases share one expected value
  // because both spellings of a key must give the same bytes.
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
    // ASSERT rather than EXPECT, because the lines below read the request's value, which a failed
    // one does not have.
    ASSERT_TRUE(request.ok()) << request.status().message();
    EXPECT_EQ(request->channel, c.channel);
    EXPECT_EQ(request->message, Hex(c.hex));
  }
}

TEST(BridgeRequest, WrongWordsAreRefusedWithASentence) {
  // Each error is a fragment that the message must contain, so the wording around it may change
  // freely. In the case with apiKey=a and api_key=b the two spellings name one option, so the
  // second counts as a repeat and the message uses the first spelling.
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
  // A quote left open is an error, not a word that runs to the end of the line.
  EXPECT_FALSE(SplitRequestLine("delete \"a").ok());
  // The line holds a backslash and the letter n, not a line break; that escape is refused rather
  // than passed on as text.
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
    // A list of one value is a success and a list of three is an error with code, message and
    // details; lists of none or two are no envelope. In the case of the doubles, each number
    // starts at a multiple of 8 bytes: the first tag is at offset 2, so five zero bytes lead to
    // offset 8, and the second is at 16, so seven lead to 24. The reply 0c05 announces five values
    // and holds none, hence unreadable.
    std::string line;
    std::string text;
    const char* json;
    // False makes the replies command exit with kExitProblem. An error envelope and an EMPTY reply
    // still count as ok, since they are answers that could be read; a timeout, a malformed reply,
    // an application error and an unknown line do not.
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
      // Doubles as C writes them to 17 digits; a NaN in JSON as that text.
      {"doubles",
       app + "delete 0c02060000000000"
             "9a9999999999b93f"
             "0600000000000000"
             "000000000000f87f",
       "delete  NOT AN ENVELOPE: [0.10000000000000001, nan]\n",
       R"({"/replies/0/value": [0.1, "nan"]})", false},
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
    // Only the listed members are compared, so a document may hold more than a case names. The
    // empty pointer stands for the whole document, which makes the "argument" case an exact
    // comparison.
    for (const auto& [pointer, value] : expected.items()) {
      // value() gives the null default when the pointer leads nowhere, so a missing member shows
      // up as a mismatch with the document printed, not as an exception.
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
  // rfind from position 0 that returns 0 means "starts with". The expected start covers the name x
  // (78), the head of the options record and the API key k (6b); the bytes of the later options
  // follow it.
  EXPECT_EQ(line.rfind(request->channel + " 0c02070178810c0e07016b", 0), 0u) << line;
}

TEST(BridgeCommandLine, WrongUseGetsOneSentenceAndExitTwo) {
  // The file "f" does not have to exist: RunRequest refuses the mix of --file and a request before
  // it reads anything. The option --days belongs to another command, so request refuses it.
  const struct {
    std::vector<std::string> arguments;
    const char* sentence;
  } kCases[] = {
      {{"check"},
       "\"check\" is not a command; the commands are bundle, options, stores, request, replies "
       "and help."},
      {{"replies"}, "replies takes one FILE."},
      {{"replies", "a", "b"}, "replies takes one FILE."},
      {{"request"}, "no request given"},
      {{"request", "--days"}, "the command request has no option --days."},
      {{"request", "--file"}, "--file needs a value."},
      {{"request", "--file", "f", "delete", "a"}, "give either --file or a request, not both."},
      {{"request", "deleteApp", "a"}, "is not a bridge request"},
      // A request's words start at its operation and take the options after it.
      {{"request", "delete", "a", "--json"}, "delete takes one argument, the app's name."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sentence);
    const DoctorRun run = Doctor(c.arguments);
    EXPECT_EQ(run.code, kExitUsage);
    // Wrong use must leave the output empty, so that a script that collects scenario lines never
    // picks up a message among them.
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.sentence), std::string::npos) << run.err;
  }
  // Options before the operation are the command's; after it, every word is
  // the request's, "--" too.
  const DoctorRun json = Doctor({"request", "--json", "delete", "a"});
  EXPECT_EQ(json.code, kExitOk) << json.err;
  EXPECT_EQ(JsonOf(json.out)["hex"], "0c01070161") << json.out;
  const DoctorRun dashes = Doctor({"request", "--json", "delete", "--"});
  EXPECT_EQ(dashes.code, kExitOk) << dashes.err;
  // The two dashes arrive as the app's name: a text of two bytes (02), 2d and 2d.
  EXPECT_EQ(JsonOf(dashes.out)["hex"], "0c0107022d2d") << dashes.out;
}

TEST(BridgeCommandLine, HelpListsTheRequestForms) {
  const DoctorRun run = Doctor({"request", "-h"});
  EXPECT_EQ(run.code, kExitOk);
  // The usage line carries the name given to DoctorProgram in Doctor(), not the shipped program's.
  EXPECT_EQ(run.out.rfind("usage: keldan-doctor-dev request [OPTIONS] WORDS...\n", 0), 0u)
      << run.out;
  // The forms are compared with their line breaks and indents, so a new option or another wrapping
  // width in the help text needs a change here too.
  EXPECT_NE(run.out.find("  initializeApp NAME [apiKey=V] [appId=V] [messagingSenderId=V] "
                         "[projectId=V]\n"
                         "                     [databaseUrl=V] [storageBucket=V] "
                         "[trackingId=V]\n"
                         "  initializeCore\n"),
            std::string::npos)
      << run.out;
}

TEST(BridgeCommandLine, RequestFileGivesOneLinePerRequest) {
  // Makes the plain file names below resolve inside a temporary folder; it has to live until the
  // last run has read its file.
  keldan::test::TempWorkingDirectory folder("keldan_doctor_request_file");
  // Four lines for two requests: the comment and the empty line are skipped, the third ends in a
  // carriage return that must not become part of the operation, and the quotes keep "my app" one
  // word, six bytes (06) on the wire.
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
  // One past the first newline, so that each of the two documents is parsed on its own; together
  // they would not be one JSON value.
  const size_t first_end = json.out.find('\n') + 1;
  EXPECT_EQ(JsonOf(json.out.substr(0, first_end)), Json::parse(R"({
      "channel": "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore",
      "hex": "00",
      "line": "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.initializeCore 00"})"));
  EXPECT_EQ(JsonOf(json.out.substr(first_end))["hex"], "0c0107066d7920617070") << json.out;
  // The first line is valid, so the expected number 2 shows that counting starts at 1 and goes on
  // over good lines. The same "delete" without a name on the command line gives kExitUsage
  // instead.
  WriteFile("bad.txt", "initializeCore\ndelete\n");
  const DoctorRun bad = Doctor({"request", "--file", "bad.txt"});
  EXPECT_EQ(bad.code, kExitProblem);
  EXPECT_NE(bad.err.find("bad.txt line 2: delete takes one argument"), std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace keldan::doctor
