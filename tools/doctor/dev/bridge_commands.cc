// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/dev/bridge_commands.h"

#include <filesystem>
#include <string_view>

#include "tools/doctor/dev/reply_reports.h"
#include "tools/doctor/dev/request_forms.h"
#include "tools/doctor/doctor_files.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

namespace fs = std::filesystem;

// ---- request ----

void DeclareRequest(CLI::App* command, CommandLine* line) {
  // A callback sets both fields together: has_file tells RunRequest that the option was given,
  // even when FILE is the empty text.
  command
      ->add_option_function<std::string>(
          "--file",
          [line](const std::string& file) {
            line->file = file;
            line->has_file = true;
          },
          "read the requests from FILE, one per line")
      ->type_name("FILE");
}

std::string RequestOutput(const BridgeRequest& request, bool json) {
  const std::string line = ScenarioLine(request);
  if (!json) return line + "\n";
  Json document = Json::object();
  document["channel"] = JsonText(request.channel);
  // The line is the channel, one blank and the hex, so the hex starts one past the channel's
  // length: for a channel of 12 characters, at index 13.
  document["hex"] = line.substr(request.channel.size() + 1);
  document["line"] = JsonText(line);
  return JsonLine(document);
}

// A wrong request on the command line is wrong use and ends through Usage. The same mistake inside
// a file ends through Problem, since the command itself was well formed.
int RunRequest(const CommandLine& line, const DoctorSystem&, std::string* out, std::string* err) {
  if (!line.has_file) {
    const keldan::StatusOr<BridgeRequest> request = ParseRequest(line.words);
    if (!request.ok()) return Usage(line, request.status().message(), err);
    *out += RequestOutput(*request, line.json);
    return kExitOk;
  }
  if (!line.words.empty()) return Usage(line, "give either --file or a request, not both.", err);
  const fs::path path = fs::u8path(line.file);
  const keldan::StatusOr<std::string> text = ReadFile(path, 64u << 20);
  if (!text.ok()) {
    return Problem(line, "cannot read the request file " + ShownPath(path) + ".", err);
  }
  size_t line_number = 0;
  // rest only views text, which has to outlive it. Each turn cuts off one line: for "a\nb" the
  // newline is at 1, so two characters go; "b" has no newline, so all of it goes and the loop
  // ends. A newline at the end of the file therefore starts no further line.
  std::string_view rest = *text;
  while (!rest.empty()) {
    // Counted before the skip below, so that blank lines and comments keep the number in a message
    // equal to the line's place in the file.
    ++line_number;
    const size_t end = rest.find('\n');
    const std::string_view text_line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // A line that opens with "" has an empty first word. Index 0 of an empty std::string is the
    // null character, so such a line is not taken for a comment and goes on to ParseRequest.
    const keldan::StatusOr<std::vector<std::string>> words = SplitRequestLine(text_line);
    // Blank lines and comments are skipped.
    if (words.ok() && (words->empty() || (*words)[0][0] == '#')) continue;
    // A failed split is carried over as a failed request, so that the one check below reports both
    // kinds of mistake with the line number.
    const keldan::StatusOr<BridgeRequest> request =
        words.ok() ? ParseRequest(*words) : keldan::StatusOr<BridgeRequest>(words.status());
    // The first bad line ends the run; the output of the requests before it is already in out.
    if (!request.ok()) {
      return Problem(
          line,
          line.file + " line " + std::to_string(line_number) + ": " + request.status().message(),
          err);
    }
    *out += RequestOutput(*request, line.json);
  }
  return kExitOk;
}

// ---- replies ----

void DeclareReplies(CLI::App* command, CommandLine* line) {
  DeclareArgument(command, line, "FILE", "the replies file (--replies=FILE of the application)");
}

int RunReplies(const CommandLine& line, const DoctorSystem&, std::string* out, std::string* err) {
  if (line.arguments.empty()) return Usage(line, "replies takes one FILE.", err);
  const fs::path path = fs::u8path(line.arguments[0]);
  const keldan::StatusOr<std::string> replies = ReadFile(path, 256u << 20);
  if (!replies.ok()) {
    return Problem(line, "cannot read the replies file " + ShownPath(path) + ".", err);
  }
  // The report is written even when it is not ok, so the reader sees what caused the exit code.
  const RepliesReport report = DescribeReplies(*replies);
  *out += line.json ? report.json : report.text;
  return report.ok ? kExitOk : kExitProblem;
}

}  // namespace

const std::vector<Command>& BridgeCommands() {
  // Built on the first call, with the text of RequestFormHelp(), and kept until the program ends,
  // so callers may hold the reference.
  static const std::vector<Command> kCommands = {
      // The help lists the forms of the requests, from the bridge's operation
      // table.
      {"request", "a bridge request in readable form, as a scenario line",
       "WORDS: the request, OPERATION and its arguments. Prints the scenario file line\n"
       "(\"<channel> <hex>\") that sends the bridge request, encoded with the bridge's\n"
       "own codec. With --file, FILE holds one request per line (blank lines and lines\n"
       "starting with # are skipped; put a value with blanks in double quotes).\n"
       "Requests:\n" +
           RequestFormHelp() +
           "Option keys may also be the record's field names (api_key=...). The four\n"
           "required options default to the empty text, the others to absent; KEY= sends\n"
           "an optional one present and empty. Exit code 1 for a bad line in FILE.",
       true, &DeclareRequest, &RunRequest},
      {"replies", "a scenario replies file as readable reply envelopes",
       "Reads a replies file that the scenario application wrote (--replies=FILE) and\n"
       "prints each reply as an envelope: success with its value, or error with its\n"
       "code, message and details; an EMPTY reply means the request could not be\n"
       "decoded. Exit code 1 when a line cannot be read, a request timed out or the\n"
       "application reported an error.",
       false, &DeclareReplies, &RunReplies},
  };
  return kCommands;
}

}  // namespace keldan::doctor
