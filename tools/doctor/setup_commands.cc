// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/setup_commands.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "firebase_app/inspection.h"
#include "flutter/project_layout.h"
#include "tools/doctor/bill_of_materials.h"
#include "tools/doctor/bundle_check.h"
#include "tools/doctor/doctor_files.h"
#include "tools/doctor/doctor_text.h"
#include "tools/doctor/options_check.h"
#include "tools/doctor/store_listing.h"

namespace keldan::doctor {
namespace {

namespace fs = std::filesystem;
using firebase::heartbeat::kStoreFilePrefix;
using firebase::heartbeat::kStoreFolderName;

// ---- bundle ----

void DeclareBundle(CLI::App* command, CommandLine* line) {
  // Leaving FOLDER out leaves line->arguments empty, which RunBundle takes as the tool's own
  // folder.
  DeclareArgument(command, line, "FOLDER",
                  "the bundle folder (default: the folder keldan-doctor sits in)");
}

// The names in a folder; none when it cannot be listed.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened sets error and the loop never starts; an error while advancing
  // ends it with the names found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().u8string());
  }
  // Directory order depends on the file system, so sorting keeps the order of the findings the
  // same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// The bill of materials of the folder: the one of keldan.exe's version, else
// the only one there. Empty when there is none; *error says why when there
// are several and none of them is that version's.
std::string ChooseBillOfMaterials(const fs::path& folder, const std::string& version,
                                  std::string* error) {
  std::vector<std::string> found;
  for (const std::string& name : NamesIn(folder)) {
    if (IsBillOfMaterialsName(name)) found.push_back(name);
  }
  const std::string own = BillOfMaterialsName(version);
  // A single bill is taken even when its version differs from keldan.exe's, so the files are then
  // compared with that one. Among several, the program's own version decides: with bills for 1.2.0
  // and 1.3.0 and a program of 1.3.0, the latter is used.
  if (found.size() == 1 || std::find(found.begin(), found.end(), own) != found.end()) {
    return found.size() == 1 ? found.front() : own;
  }
  if (found.empty()) return std::string();
  *error =
      "there are " + std::to_string(found.size()) + " of them and none is of keldan.exe's version";
  // A made-up name that stands for the group. Being non-empty together with *error, it tells
  // "several, none fitting" from "none", where both stay empty.
  return "keldan-VERSION.spdx.json";
}

// Compares the folder with its bill of materials, when it has one: every
// file it lists, and the programs and libraries beside keldan.exe and in
// data\, where Windows looks for what the program and the application load.
void CheckAgainstBillOfMaterials(const fs::path& folder, BundleReport* report) {
  // Needs report->version, so RunBundle reads the version resource before calling this.
  report->bill_of_materials =
      ChooseBillOfMaterials(folder, report->version, &report->bill_of_materials_error);
  // No bill is not an error: the report keeps its list of required entries and gains no findings.
  // When the choice failed, its reason is already in the report.
  if (report->bill_of_materials.empty() || !report->bill_of_materials_error.empty()) return;
  const keldan::StatusOr<std::string> text =
      ReadFile(folder / fs::u8path(report->bill_of_materials), kMaxBillOfMaterialsSize);
  if (!text.ok()) {
    report->bill_of_materials_error = "it cannot be read";
    return;
  }
  const keldan::StatusOr<std::vector<ListedFile>> listed = ReadBillOfMaterials(*text);
  if (!listed.ok()) {
    report->bill_of_materials_error = listed.status().message();
    return;
  }
  // Set once the bill has been parsed, so the count covers the files that are compared below.
  report->listed = listed->size();
  std::set<std::string> listed_names;  // in lower case: Windows ignores case
  for (const ListedFile& file : *listed) {
    // Recorded before the file is examined, so a listed file that is missing or changed is not
    // reported a second time as extra.
    listed_names.insert(AsciiLower(file.path));
    const fs::path path = folder / fs::u8path(file.path);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A path whose status cannot be read counts as missing, just like one that does not exist.
    if (error || !fs::exists(status)) {
      report->findings.push_back({file.path, BundleFinding::Kind::kMissing});
      continue;
    }
    // A folder in the place of a listed file has no digest to compare, so it is reported as
    // changed without trying to hash it.
    if (fs::is_directory(status)) {
      report->findings.push_back({file.path, BundleFinding::Kind::kChanged});
      continue;
    }
    const keldan::StatusOr<std::string> digest = FileSha256(path);
    if (!digest.ok()) {
      // The file is there but its bytes could not be hashed, which is kept apart from a digest
      // that differs. The digests are compared as text.
      report->findings.push_back({file.path, BundleFinding::Kind::kUnreadable});
    } else if (*digest != file.sha256) {
      report->findings.push_back({file.path, BundleFinding::Kind::kChanged});
    }
  }
  // The empty string stands for the bundle folder itself. The scan looks at the direct entries of
  // these two folders and does not descend. Names are joined with a forward slash, the form a
  // listed path must have to match.
  for (const std::string& subfolder : {std::string(), LayoutName(flutter::kProjectFolder) + "/"}) {
    for (const std::string& name : NamesIn(folder / fs::u8path(subfolder))) {
      const std::string path = subfolder + name;
      // Files of other kinds that the bill does not list are passed over, so an extra text file is
      // no finding. The lookup lowers the name the same way the set was filled, so "Foo.DLL"
      // matches a listed "foo.dll".
      if (IsLoadableName(name) && listed_names.count(AsciiLower(path)) == 0) {
        report->findings.push_back({path, BundleFinding::Kind::kExtra});
      }
    }
  }
}

int RunBundle(const CommandLine& line, const DoctorSystem& system, std::string* out,
              std::string* err) {
  const fs::path folder =
      line.arguments.empty() ? fs::u8path(system.ToolFolder()) : fs::u8path(line.arguments[0]);
  // Checked first, because otherwise a mistyped path would come out as a bundle with every entry
  // missing.
  if (!IsFolder(folder)) {
    return Problem(line,
                   ShownPath(folder) +
                       " is not a folder: give the bundle folder, the one that holds keldan.exe.",
                   err);
  }
  BundleReport report;
  report.folder = ShownPath(folder);
  for (const BundleEntry& entry : RequiredBundleEntries()) {
    fs::path path = folder;
    // The path is built from components, so the entry does not depend on a separator.
    for (const std::string& component : entry.components) path /= fs::u8path(component);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    BundleItem item;
    item.entry = entry;
    item.present = !error && fs::exists(status);
    // An absent entry is never of the wrong kind. Present but wrong means a file where a folder
    // belongs, or the reverse.
    item.wrong_kind = item.present && (entry.is_folder != fs::is_directory(status));
    report.items.push_back(item);
  }
  // The version resource sits near the end of a program of a few megabytes.
  const keldan::StatusOr<std::string> executable = ReadFile(folder / "keldan.exe", 256u << 20);
  // The read is capped at 256u << 20, that is 268,435,456 bytes. When it fails the version is left
  // unset and the check goes on; a missing keldan.exe does not stop the report.
  if (executable.ok()) {
    report.version = ReadVersionText(std::vector<uint8_t>(executable->begin(), executable->end()),
                                     "ProductVersion");
  }
  CheckAgainstBillOfMaterials(folder, &report);
  *out += line.json ? BundleJson(report) : BundleText(report);
  // The report is written in either case; the exit code alone tells a script the result. Both
  // parts must hold: the required entries and the comparison with the bill.
  return report.Complete() && report.Intact() ? kExitOk : kExitProblem;
}

// ---- options ----

void DeclareOptions(CLI::App* command, CommandLine* line) {
  DeclareArgument(command, line, "FOLDER",
                  "the folder keldan.exe is started in (default: the working directory)");
}

int RunOptions(const CommandLine& line, const DoctorSystem&, std::string* out, std::string* err) {
  std::error_code error;
  // The folder as the program started there sees it: its full path, links
  // followed.
  const fs::path folder = line.arguments.empty()
                              ? fs::current_path(error)
                              : fs::canonical(fs::u8path(line.arguments[0]), error);
  // canonical fails on a path that does not exist, and IsFolder turns away a plain file. The
  // message shows the argument as typed, since folder holds nothing useful after a failure.
  if (!line.arguments.empty() && (error || !IsFolder(folder))) {
    return Problem(line,
                   "cannot look into " + ShownPath(fs::u8path(line.arguments[0])) +
                       ": give the folder keldan.exe is started in.",
                   err);
  }
  // Without an argument the reader gets the empty text, its form for the working directory, while
  // the report still shows the full path.
  const OptionsCheck check = RunOptionsCheck(
      line.arguments.empty() ? std::string() : folder.u8string(), ShownPath(folder));
  *out += line.json ? OptionsJson(check) : OptionsText(check);
  // Logged warnings do not affect the exit code; what counts is whether the app would be created.
  return check.app_created ? kExitOk : kExitProblem;
}

// ---- stores ----

void DeclareStores(CLI::App* command, CommandLine* line) {
  command->add_flag("--days", line->days, "list every day of each agent");
  command
      ->add_option_function<std::string>(
          "--prefix",
          [line](const std::string& prefix) {
            // The flag is kept beside the text so that an empty --prefix still counts as given.
            // The callback writes through the pointer during parsing, so line must outlive the
            // parser's run.
            line->prefix = prefix;
            line->has_prefix = true;
          },
          "the Wine prefix whose stores to list (Linux; default: the one\nscripts/run uses)")
      ->type_name("WINEPREFIX");
  DeclareArgument(command, line, "PATH",
                  "a store folder, or one store file (then its whole record is\nprinted)");
}

StoreFile ReadStoreFile(const fs::path& path) {
  const std::string name = path.filename().u8string();
  // The size is taken apart from the contents because a file above the cap is not read but its
  // size is still reported.
  const uint64_t size = FileSize(path);
  const keldan::StatusOr<std::string> bytes =
      ReadFile(path, firebase::heartbeat::kMaxStoreFileSize);
  // A failed read means two things: within the cap the file could not be read, above it the file
  // was refused for its size. The second case goes on to DescribeStoreFile with no bytes, where
  // the size test comes first. A file that changes between the two calls shows up there as a
  // length that does not match.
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

int RunStores(const CommandLine& line, const DoctorSystem& system, std::string* out,
              std::string* err) {
  // Misuse of the command line goes through Usage; trouble with the folder itself goes through
  // Problem further down.
  if (line.has_prefix && !system.StoresInWinePrefix()) {
    return Usage(line, "--prefix is for the Linux build; on Windows give the store folder as PATH.",
                 err);
  }
  if (line.has_prefix && !line.arguments.empty()) {
    return Usage(line, "give either --prefix or PATH, not both.", err);
  }
  fs::path path;
  if (!line.arguments.empty()) {
    path = fs::u8path(line.arguments[0]);
  } else {
    // An explicit --prefix wins over the default. With a PATH neither is consulted, so no store
    // folder has to be found.
    const std::string prefix = line.has_prefix ? line.prefix : system.DefaultWinePrefix();
    const keldan::StatusOr<std::string> folder = system.StoreFolder(prefix);
    if (!folder.ok()) return Problem(line, folder.status().message(), err);
    path = fs::u8path(*folder);
  }

  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    return Problem(line,
                   ShownPath(path) +
                       " is not there: no app has stored a heartbeat for this user yet, or the "
                       "path is wrong.",
                   err);
  }
  // Anything that is not a folder is read as one store, whatever its name; the name filter below
  // applies to listings. This lets a copied or renamed store be inspected.
  if (!fs::is_directory(status)) {
    const StoreFile file = ReadStoreFile(path);
    *out +=
        line.json ? StoreRecordJson(ShownPath(path), file) : StoreRecordText(ShownPath(path), file);
    return StoresHealthy({file}) ? kExitOk : kExitProblem;
  }

  std::vector<fs::path> paths;
  // Entries with other names are skipped silently, so foreign files in the folder do not affect
  // the exit code.
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().u8string();
    if (IsStoreFileName(name)) paths.push_back(it->path());
  }
  // This also catches an error in the middle of the listing, so a partial list is never printed as
  // if it were whole.
  if (error) {
    return Problem(line, "cannot list " + ShownPath(path) + ": check its permissions.", err);
  }
  std::sort(paths.begin(), paths.end());
  std::vector<StoreFile> files;
  files.reserve(paths.size());
  for (const fs::path& file : paths) files.push_back(ReadStoreFile(file));
  *out += line.json ? StoreListJson(ShownPath(path), files)
                    : StoreListText(ShownPath(path), files, line.days);
  // A folder without store files counts as healthy and gives the success code.
  return StoresHealthy(files) ? kExitOk : kExitProblem;
}

// The bundle command's help, with the names of the bundle's layout.
std::string BundleDetails() {
  // The files keldan.exe needs, on lines of at most 80 characters.
  std::string needed = "  ";
  // Offset in needed where the current line begins, so that the length of that line alone can be
  // measured.
  size_t line_start = 0;
  const std::vector<BundleEntry>& entries = RequiredBundleEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string word = DisplayPath(entries[i]) + (i + 1 == entries.size() ? "" : ",");
    // The 1 is the blank before the word. On a line of 70 characters a word of 9 fits, since 70 +
    // 1 + 9 is 80, and a word of 10 starts a new line. The comma belongs to the word, so it cannot
    // push a line over.
    if (needed.size() - line_start + 1 + word.size() > 80) {
      needed += "\n  ";
      // Steps back over the two blanks of the indent, so they count towards the new line's 80
      // characters.
      line_start = needed.size() - 2;
    } else if (i > 0) {
      needed += " ";
    }
    needed += word;
  }
  const std::string project = LayoutName(flutter::kProjectFolder);
  return "Lists each file keldan.exe needs, present or MISSING, and the version in\n"
         "keldan.exe's version resource. The files:\n" +
         needed +
         "\n"
         "An installed copy holds its bill of materials (keldan-VERSION.spdx.json): every\n"
         "file it lists is checked against its SHA-256 and named when it is MISSING or\n"
         "CHANGED, and a program or library beside keldan.exe or in " +
         project +
         "\\ that it does\n"
         "not list is named EXTRA (Windows would load it). A folder without one (a build\n"
         "of your own) gets the first check alone.\n"
         "Exit code 1 when something is missing, changed or extra.";
}

}  // namespace

const std::vector<Command>& SetupCommands() {
  // Built at the first call and kept until the program ends, so the returned reference and
  // pointers to its rows stay valid. BundleDetails therefore runs once.
  static const std::vector<Command> kCommands = {
      {"bundle", "are the files keldan.exe needs in the bundle folder?", BundleDetails(), false,
       &DeclareBundle, &RunBundle},
      {"options", "which options file the program reads, and what it logs for it",
       "Runs the program's own options file reader in FOLDER, where keldan.exe looks:\n"
       "which of google-services-desktop.json and google-services.json it reads, every\n"
       "message it logs, in order, as the program logs them when an app is created with\n"
       "empty options, the options in the file (the API key masked) and whether such an\n"
       "app would be created. Writes nothing.\n"
       "Exit code 1 when the app would not be created.",
       false, &DeclareOptions, &RunOptions},
      {"stores", "the heartbeat stores, one line per store file",
       std::string("Lists the heartbeat store files (\"") + kStoreFilePrefix +
           "<app>\") of the store folder: file\n"
           "name, valid, empty, DAMAGED or TOO LARGE, the latest day, and per agent the\n"
           "number of days with the first and the last.\n"
           "Default folder: " +
           kStoreFolderName +
           " under the local application data folder; on\n"
           "Linux, the one of the Wine prefix --prefix. Writes nothing.\n"
           "Exit code 1 when a store is damaged, too large or unreadable, or the folder or\n"
           "file is not there.",
       false, &DeclareStores, &RunStores},
  };
  return kCommands;
}

}  // namespace keldan::doctor
