#include "doctor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "bundle_check.h"
#include "command_line.h"
#include "doctor_text.h"
#include "options_check.h"
#include "reply_reports.h"
#include "request_forms.h"
#include "store_listing.h"

namespace keldan_doctor {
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

// Reads a whole file of at most max_size bytes. *size is the file's size (0
// when it cannot be told); false when it is larger or cannot be read.
bool ReadFile(const fs::path& path, uint64_t max_size, uint64_t* size,
              std::vector<uint8_t>* bytes) {
  std::error_code error;
  const uintmax_t file_size = fs::file_size(path, error);
  *size = error ? 0 : static_cast<uint64_t>(file_size);
  if (error || file_size > max_size) return false;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return false;
  bytes->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad();
}

int RunBundle(const CommandLine& command, const DoctorSystem& system, std::string* out,
              std::string* err) {
  if (command.words.size() > 1) return Usage("bundle takes one FOLDER.", err);
  const fs::path folder = command.words.empty()
                              ? fs::u8path(system.ToolFolder())
                              : fs::u8path(command.words[0]);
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
  uint64_t size = 0;
  std::vector<uint8_t> executable;
  // The version resource sits near the end of a program of a few megabytes.
  if (ReadFile(folder / "keldan.exe", 256u << 20, &size, &executable)) {
    report.version = ReadVersionText(executable, "ProductVersion");
  }
  *out += command.json ? BundleJson(report) : BundleText(report);
  return report.Complete() ? kExitOk : kExitProblem;
}

int RunOptions(const CommandLine& command, std::string* out, std::string* err) {
  if (command.words.size() > 1) return Usage("options takes one FOLDER.", err);
  std::error_code error;
  const fs::path previous = fs::current_path(error);
  if (!command.words.empty()) {
    const fs::path folder = fs::u8path(command.words[0]);
    // The reader looks in the working directory, as the program's does.
    fs::current_path(folder, error);
    if (error) {
      *err += "keldan-doctor: cannot look into " + ShownPath(folder) +
              ": give the folder keldan.exe is started in.\n";
      return kExitProblem;
    }
  }
  const OptionsCheck check = RunOptionsCheck(ShownPath(fs::current_path(error)));
  fs::current_path(previous, error);
  *out += command.json ? OptionsJson(check) : OptionsText(check);
  return check.app_created ? kExitOk : kExitProblem;
}

StoreFile ReadStoreFile(const fs::path& path) {
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  const std::string name = path.filename().u8string();
  if (!ReadFile(path, firebase::heartbeat::kMaxStoreFileSize, &size, &bytes) &&
      size <= firebase::heartbeat::kMaxStoreFileSize) {
    StoreFile file = UnreadableStoreFile(name);
    file.size = size;
    return file;
  }
  return DescribeStoreFile(name, size, bytes);
}

int RunStores(const CommandLine& command, const DoctorSystem& system, std::string* out,
              std::string* err) {
  if (command.words.size() > 1) return Usage("stores takes one PATH.", err);
  if (command.has_prefix && !system.StoresInWinePrefix()) {
    return Usage("--prefix is for the Linux build; on Windows give the store folder as PATH.",
                 err);
  }
  if (command.has_prefix && !command.words.empty()) {
    return Usage("give either --prefix or PATH, not both.", err);
  }
  fs::path path;
  if (!command.words.empty()) {
    path = fs::u8path(command.words[0]);
  } else {
    std::string folder, error;
    const std::string prefix = command.has_prefix ? command.prefix : system.DefaultWinePrefix();
    if (!system.StoreFolder(prefix, &folder, &error)) {
      *err += "keldan-doctor: " + error + "\n";
      return kExitProblem;
    }
    path = fs::u8path(folder);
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
    BridgeRequest request;
    std::string error;
    if (!ParseRequest(command.words, &request, &error)) return Usage(error, err);
    *out += RequestOutput(request, command.json);
    return kExitOk;
  }
  if (!command.words.empty()) return Usage("give either --file or a request, not both.", err);
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  const fs::path path = fs::u8path(command.file);
  if (!ReadFile(path, 64u << 20, &size, &bytes)) {
    *err += "keldan-doctor: cannot read the request file " + ShownPath(path) + ".\n";
    return kExitProblem;
  }
  const std::string text(bytes.begin(), bytes.end());
  size_t line_number = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    ++line_number;
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    std::vector<std::string> words;
    std::string error;
    BridgeRequest request;
    if (!SplitRequestLine(line, &words, &error) ||
        (!words.empty() && words[0][0] != '#' && !ParseRequest(words, &request, &error))) {
      *err += "keldan-doctor: " + command.file + " line " + std::to_string(line_number) + ": " +
              error + "\n";
      return kExitProblem;
    }
    if (words.empty() || words[0][0] == '#') continue;
    *out += RequestOutput(request, command.json);
  }
  return kExitOk;
}

int RunReplies(const CommandLine& command, std::string* out, std::string* err) {
  if (command.words.size() != 1) return Usage("replies takes one FILE.", err);
  uint64_t size = 0;
  std::vector<uint8_t> bytes;
  const fs::path path = fs::u8path(command.words[0]);
  if (!ReadFile(path, 256u << 20, &size, &bytes)) {
    *err += "keldan-doctor: cannot read the replies file " + ShownPath(path) + ".\n";
    return kExitProblem;
  }
  const RepliesReport report =
      DescribeReplies(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
    return Usage(Quote(name) + " is not a command; the commands are bundle, options, stores, "
                 "request, replies and help.", err);
  }
  CommandLine command;
  std::string sentence;
  if (!ReadCommandLine(arguments, &command, &sentence)) return Usage(sentence, err);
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

}  // namespace keldan_doctor
