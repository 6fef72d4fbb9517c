// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/doctor.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/whole_file.h"
#include "tools/doctor/bundle_check.h"
#include "tools/doctor/command_line.h"
#include "tools/doctor/doctor_text.h"
#include "tools/doctor/options_check.h"
#include "tools/doctor/reply_reports.h"
#include "tools/doctor/request_forms.h"
#include "tools/doctor/store_listing.h"

namespace keldan::doctor {
namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: keldan-doctor COMMAND [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "Checks a Keldan setup with the program's own code. Commands:\n"
    "  bundle [FOLDER]     are the files keldan.exe needs in FOLDER (default: the\n"
    "                      folder of keldan-doctor)? Prints the program's version.\n"
    "  options [FOLDER]    which options file the program reads in FOLDER (default:\n"
    "                      the working directory), every message it logs for it, and\n"
    "                      the options it takes.\n"
    "  stores [PATH]       the heartbeat stores: one line per store file; PATH may be\n"
    "                      a store folder or one store file.\n"
    "  request WORDS...    a bridge request in readable form, as a scenario line.\n"
    "  replies FILE        a scenario replies file as readable reply envelopes.\n"
    "  help [COMMAND]      this text, or the help of one command.\n"
    "\n"
    "Options: --json (bundle, options, stores, replies, request) prints JSON for\n"
    "scripts; --help after a command shows its help.\n"
    "Exit codes: 0 nothing wrong found, 1 something is wrong (the output says what),\n"
    "2 the command line is wrong.\n";

constexpr char kBundleHelp[] =
    "usage: keldan-doctor bundle [--json] [FOLDER]\n"
    "\n"
    "Lists every file keldan.exe needs in the bundle FOLDER (default: the folder\n"
    "keldan-doctor sits in): keldan.exe, flutter_windows.dll, the five plugin\n"
    "libraries, data\\flutter_assets, data\\icudtl.dat and data\\app.so, each present\n"
    "or MISSING, and the version in keldan.exe's version resource.\n"
    "Exit code 1 when something is missing.\n";

constexpr char kOptionsHelp[] =
    "usage: keldan-doctor options [--json] [FOLDER]\n"
    "\n"
    "Runs the program's own options file reader in FOLDER (default: the working\n"
    "directory, where keldan.exe looks): which of google-services-desktop.json and\n"
    "google-services.json it reads, every message it logs, in order, as the program\n"
    "logs them when an app is created with empty options, the options in the file\n"
    "(the API key masked) and whether such an app would be created. Writes nothing.\n"
    "Exit code 1 when the app would not be created.\n";

constexpr char kStoresHelp[] =
    "usage: keldan-doctor stores [--json] [--days] [--prefix WINEPREFIX] [PATH]\n"
    "\n"
    "Lists the heartbeat store files (\"heartbeats-<app>\") of the store folder: file\n"
    "name, valid, empty, DAMAGED or TOO LARGE, the latest day, and per agent the\n"
    "number of days with the first and the last. --days prints every day.\n"
    "PATH: a store folder, or one store file (then its whole record is printed).\n"
    "Default folder: firebase-heartbeat under the local application data folder;\n"
    "on Linux, the one of the Wine prefix --prefix (default: the prefix scripts/run\n"
    "uses). Writes nothing. Exit code 1 when a store is damaged, too large or\n"
    "unreadable, or the folder or file is not there.\n";

constexpr char kRequestHelpHead[] =
    "usage: keldan-doctor request [--json] OPERATION [ARGUMENTS]\n"
    "       keldan-doctor request [--json] --file FILE\n"
    "\n"
    "Prints the scenario file line (\"<channel> <hex>\") that sends the bridge request,\n"
    "encoded with the bridge's own codec. With --file, FILE holds one request per\n"
    "line (blank lines and lines starting with # are skipped; put a value with\n"
    "blanks in double quotes). Requests:\n";

constexpr char kRequestHelpTail[] =
    "Option keys may also be the record's field names (api_key=...). The four\n"
    "required options default to the empty text, the others to absent; KEY= sends\n"
    "an optional one present and empty. Exit code 1 for a bad line in FILE.\n";

constexpr char kRepliesHelp[] =
    "usage: keldan-doctor replies [--json] FILE\n"
    "\n"
    "Reads a replies file that the scenario application wrote (--replies=FILE) and\n"
    "prints each reply as an envelope: success with its value, or error with its\n"
    "code, message and details; an EMPTY reply means the request could not be\n"
    "decoded. Exit code 1 when a line cannot be read, a request timed out or the\n"
    "application reported an error.\n";

std::string HelpOf(const std::string& command) {
  if (command == "bundle") return kBundleHelp;
  if (command == "options") return kOptionsHelp;
  if (command == "stores") return kStoresHelp;
  if (command == "request") {
    return std::string(kRequestHelpHead) + RequestFormHelp() + kRequestHelpTail;
  }
  if (command == "replies") return kRepliesHelp;
  return kUsage;
}

int Usage(const std::string& sentence, std::string* err) {
  *err += "keldan-doctor: " + sentence + " See keldan-doctor --help.\n";
  return kExitUsage;
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::string ShownPath(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal().u8string();
}

// The file's size as the system reports it; 0 when it cannot be told.
uint64_t FileSize(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// The bytes of a whole file of at most max_size bytes.
keldan::StatusOr<std::string> ReadFile(const fs::path& path, uint64_t max_size) {
  return keldan::ReadWholeFile(path.u8string(), static_cast<size_t>(max_size));
}

int RunBundle(const CommandLine& command, const DoctorSystem& system, std::string* out,
              std::string* err) {
  if (command.words.size() > 1) return Usage("bundle takes one FOLDER.", err);
  const fs::path folder =
      command.words.empty() ? fs::u8path(system.ToolFolder()) : fs::u8path(command.words[0]);
  if (!IsFolder(folder)) {
    *err += "keldan-doctor: " + ShownPath(folder) +
            " is not a folder: give the bundle folder, the one that holds keldan.exe.\n";
    return kExitProblem;
  }
  BundleReport report;
  report.folder = ShownPath(folder);
  for (const BundleEntry& entry : RequiredBundleEntries()) {
    fs::path path = folder;
    for (const std::string& component : entry.components) path /= fs::u8path(component);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    BundleItem item;
    item.entry = entry;
    item.present = !error && fs::exists(status);
    item.wrong_kind = item.present && (entry.is_folder != fs::is_directory(status));
    report.items.push_back(item);
  }
  // The version resource sits near the end of a program of a few megabytes.
  const keldan::StatusOr<std::string> executable = ReadFile(folder / "keldan.exe", 256u << 20);
  if (executable.ok()) {
    report.version = ReadVersionText(std::vector<uint8_t>(executable->begin(), executable->end()),
                                     "ProductVersion");
  }
  *out += command.json ? BundleJson(report) : BundleText(report);
  return report.Complete() ? kExitOk : kExitProblem;
}

int RunOptions(const CommandLine& command, std::string* out, std::string* err) {
  if (command.words.size() > 1) return Usage("options takes one FOLDER.", err);
  std::error_code error;
  // The folder as the program started there sees it: its full path, links
  // followed.
  const fs::path folder = command.words.empty()
                              ? fs::current_path(error)
                              : fs::canonical(fs::u8path(command.words[0]), error);
  if (!command.words.empty() && (error || !IsFolder(folder))) {
    *err += "keldan-doctor: cannot look into " + ShownPath(fs::u8path(command.words[0])) +
            ": give the folder keldan.exe is started in.\n";
    return kExitProblem;
  }
  const OptionsCheck check =
      RunOptionsCheck(command.words.empty() ? std::string() : folder.u8string(), ShownPath(folder));
  *out += command.json ? OptionsJson(check) : OptionsText(check);
  return check.app_created ? kExitOk : kExitProblem;
}

StoreFile ReadStoreFile(const fs::path& path) {
  const std::string name = path.filename().u8string();
  const uint64_t size = FileSize(path);
  const keldan::StatusOr<std::string> bytes =
      ReadFile(path, firebase::heartbeat::kMaxStoreFileSize);
  if (!bytes.ok() && size <= firebase::heartbeat::kMaxStoreFileSize) {
    StoreFile file = UnreadableStoreFile(name);
    file.size = size;
    return file;
  }
  // A file above the cap is described by its size alone.
  return DescribeStoreFile(
      name, size,
      bytes.ok() ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>());
}

int RunStores(const CommandLine& command, const DoctorSystem& system, std::string* out,
              std::string* err) {
  if (command.words.size() > 1) return Usage("stores takes one PATH.", err);
  if (command.has_prefix && !system.StoresInWinePrefix()) {
    return Usage("--prefix is for the Linux build; on Windows give the store folder as PATH.", err);
  }
  if (command.has_prefix && !command.words.empty()) {
    return Usage("give either --prefix or PATH, not both.", err);
  }
  fs::path path;
  if (!command.words.empty()) {
    path = fs::u8path(command.words[0]);
  } else {
    const std::string prefix = command.has_prefix ? command.prefix : system.DefaultWinePrefix();
    const keldan::StatusOr<std::string> folder = system.StoreFolder(prefix);
    if (!folder.ok()) {
      *err += "keldan-doctor: " + folder.status().message() + "\n";
      return kExitProblem;
    }
    path = fs::u8path(*folder);
  }

  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    *err += "keldan-doctor: " + ShownPath(path) +
            " is not there: no app has stored a heartbeat for this user yet, or the path is "
            "wrong.\n";
    return kExitProblem;
  }
  if (!fs::is_directory(status)) {
    const StoreFile file = ReadStoreFile(path);
    *out += command.json ? StoreRecordJson(ShownPath(path), file)
                         : StoreRecordText(ShownPath(path), file);
    return StoresHealthy({file}) ? kExitOk : kExitProblem;
  }

  std::vector<fs::path> paths;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    if (IsStoreFileName(name)) paths.push_back(it->path());
  }
  if (error) {
    *err += "keldan-doctor: cannot list " + ShownPath(path) + ": check its permissions.\n";
    return kExitProblem;
  }
  std::sort(paths.begin(), paths.end());
  std::vector<StoreFile> files;
  for (const fs::path& file : paths) files.push_back(ReadStoreFile(file));
  *out += command.json ? StoreListJson(ShownPath(path), files)
                       : StoreListText(ShownPath(path), files, command.days);
  return StoresHealthy(files) ? kExitOk : kExitProblem;
}

std::string RequestOutput(const BridgeRequest& request, bool json) {
  const std::string line = ScenarioLine(request);
  if (!json) return line + "\n";
  Json document = Json::object();
  document["channel"] = JsonText(request.channel);
  document["hex"] = line.substr(request.channel.size() + 1);
  document["line"] = JsonText(line);
  return JsonLine(document);
}

int RunRequest(const CommandLine& command, std::string* out, std::string* err) {
  if (!command.has_file) {
    const keldan::StatusOr<BridgeRequest> request = ParseRequest(command.words);
    if (!request.ok()) return Usage(request.status().message(), err);
    *out += RequestOutput(*request, command.json);
    return kExitOk;
  }
  if (!command.words.empty()) return Usage("give either --file or a request, not both.", err);
  const fs::path path = fs::u8path(command.file);
  const keldan::StatusOr<std::string> text = ReadFile(path, 64u << 20);
  if (!text.ok()) {
    *err += "keldan-doctor: cannot read the request file " + ShownPath(path) + ".\n";
    return kExitProblem;
  }
  size_t line_number = 0;
  std::string_view rest = *text;
  while (!rest.empty()) {
    ++line_number;
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const keldan::StatusOr<std::vector<std::string>> words = SplitRequestLine(line);
    // Blank lines and comments are skipped.
    if (words.ok() && (words->empty() || (*words)[0][0] == '#')) continue;
    const keldan::StatusOr<BridgeRequest> request =
        words.ok() ? ParseRequest(*words) : keldan::StatusOr<BridgeRequest>(words.status());
    if (!request.ok()) {
      *err += "keldan-doctor: " + command.file + " line " + std::to_string(line_number) + ": " +
              request.status().message() + "\n";
      return kExitProblem;
    }
    *out += RequestOutput(*request, command.json);
  }
  return kExitOk;
}

int RunReplies(const CommandLine& command, std::string* out, std::string* err) {
  if (command.words.size() != 1) return Usage("replies takes one FILE.", err);
  const fs::path path = fs::u8path(command.words[0]);
  const keldan::StatusOr<std::string> replies = ReadFile(path, 256u << 20);
  if (!replies.ok()) {
    *err += "keldan-doctor: cannot read the replies file " + ShownPath(path) + ".\n";
    return kExitProblem;
  }
  const RepliesReport report = DescribeReplies(*replies);
  *out += command.json ? report.json : report.text;
  return report.ok ? kExitOk : kExitProblem;
}

}  // namespace

int RunDoctor(const std::vector<std::string>& arguments, const DoctorSystem& system,
              std::string* out, std::string* err) {
  if (arguments.empty()) {
    *err += kUsage;
    return kExitUsage;
  }
  const std::string& name = arguments[0];
  if (name == "--help" || name == "-h") {
    *out += kUsage;
    return kExitOk;
  }
  if (!IsCommand(name)) {
    return Usage(Quote(name) +
                     " is not a command; the commands are bundle, options, stores, "
                     "request, replies and help.",
                 err);
  }
  const keldan::StatusOr<CommandLine> read = ReadCommandLine(arguments);
  if (!read.ok()) return Usage(read.status().message(), err);
  const CommandLine& command = *read;
  if (name == "help") {
    if (command.words.size() > 1) return Usage("help takes one COMMAND.", err);
    *out += HelpOf(command.words.empty() ? std::string() : command.words[0]);
    return kExitOk;
  }
  if (command.help) {
    *out += HelpOf(name);
    return kExitOk;
  }
  try {
    if (name == "bundle") return RunBundle(command, system, out, err);
    if (name == "options") return RunOptions(command, out, err);
    if (name == "stores") return RunStores(command, system, out, err);
    if (name == "request") return RunRequest(command, out, err);
    return RunReplies(command, out, err);
  } catch (const std::bad_alloc&) {
    *err += "keldan-doctor: out of memory.\n";
  } catch (...) {
    *err += "keldan-doctor: an unexpected failure; nothing was written.\n";
  }
  return kExitProblem;
}

}  // namespace keldan::doctor
