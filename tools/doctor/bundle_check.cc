// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/bundle_check.h"

#include <algorithm>

#include "base/utf_conversion.h"
#include "flutter/project_layout.h"
#include "platform/plugins/plugin_list.h"
#include "tools/doctor/bill_of_materials.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

// Reads little-endian, as Windows stores these fields. The caller must make sure that at + 1 is
// within the vector.
uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

// Cuts each wide character down to one char, which is right only for ASCII names such as fixed
// file and folder names.
std::string LayoutName(const wchar_t* name) {
  std::string narrow;
  for (; *name != L'\0'; ++name) narrow.push_back(static_cast<char>(*name));
  return narrow;
}

const std::vector<BundleEntry>& RequiredBundleEntries() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. C++ makes this initialisation run once even when threads arrive together.
  static const std::vector<BundleEntry> kEntries = [] {
    std::vector<BundleEntry> entries = {
        {{"keldan.exe"}, false, "the program"},
        {{"flutter_windows.dll"}, false, "the Flutter Windows embedding"},
    };
    // The plugins that have a library of their own, in the plugin list's order.
    for (const keldan::PluginListEntry& plugin : keldan::kPluginList) {
      // An empty library_file marks a plugin without a library of its own; the pointer is read
      // without a null test, so each entry must have a text.
      if (*plugin.library_file != '\0') {
        entries.push_back({{plugin.library_file}, false, "plugin library"});
      }
    }
    // The project's folder, as the engine project lays it out.
    const std::string project = LayoutName(flutter::kProjectFolder);
    entries.push_back(
        {{project, LayoutName(flutter::kAssetsFolder)}, true, "the application's assets"});
    entries.push_back({{project, LayoutName(flutter::kIcuDataFile)}, false, "ICU data"});
    entries.push_back({{project, LayoutName(flutter::kAotLibraryFile)},
                       false,
                       "the application's compiled code"});
    return entries;
  }();
  return kEntries;
}

std::string DisplayPath(const BundleEntry& entry) {
  std::string path;
  for (const std::string& component : entry.components) {
    if (!path.empty()) path += '\\';
    path += component;
  }
  return path;
}

// A path of the wrong kind, such as a file where a folder belongs, counts as not there. A report
// without items is complete.
bool BundleReport::Complete() const {
  for (const BundleItem& item : items) {
    if (!item.present || item.wrong_kind) return false;
  }
  return true;
}

// Also true when there was no bill of materials and so nothing was compared; BundleText looks at
// the bill's name to choose which of its closing sentences applies.
bool BundleReport::Intact() const { return bill_of_materials_error.empty() && findings.empty(); }

// Searches the raw bytes for the key and then tests the fields around each match, without walking
// the executable's resource tables. Returns the value of the first entry that passes, or an empty
// text when none does.
std::string ReadVersionText(const std::vector<uint8_t>& executable, const std::string& key) {
  // A string entry: wLength, wValueLength (in UTF-16 units, the terminator
  // included), wType (1: text), the key with its terminator, zero padding to a
  // multiple of 4 bytes, then the value.
  std::vector<uint8_t> pattern;
  // Widens the key to UTF-16 by adding a zero byte to each character, so the key must be ASCII.
  // The two zero bytes after the loop are its terminator and keep a longer key with the same
  // beginning from matching.
  for (char c : key) {
    pattern.push_back(static_cast<uint8_t>(c));
    pattern.push_back(0);
  }
  pattern.push_back(0);
  pattern.push_back(0);
  const size_t size = executable.size();
  // Starts at 6 because the three 16-bit fields before the key must fit in front of a match.
  for (size_t at = 6; at + pattern.size() <= size; ++at) {
    if (executable[at] != pattern[0] ||
        !std::equal(pattern.begin(), pattern.end(), executable.data() + at)) {
      continue;
    }
    const size_t start = at - 6;
    const size_t length = ReadU16(executable, start);
    const size_t value_units = ReadU16(executable, start + 2);
    const uint16_t type = ReadU16(executable, start + 4);
    size_t value_at = at + pattern.size();
    // Padding counts from the entry's start, not from the file's. For "FileVersion" the fields
    // take 6 bytes and the key with terminator 24, so the value would start at 30 and moves to 32.
    // The outer remainder turns a padding of 4 into 0.
    value_at += (4 - (value_at - start) % 4) % 4;
    // The key's bytes can also occur elsewhere in the file, so a match must look like an entry.
    // The entry has to end within the file and the value within the entry; together these keep the
    // reads below inside the vector.
    if (type != 1 || length > size - start || value_at + value_units * 2 > start + length) {
      continue;
    }
    std::u16string value;
    for (size_t i = 0; i < value_units; ++i) {
      const char16_t unit = ReadU16(executable, value_at + 2 * i);
      // The count includes the terminator, which must not become part of the text.
      if (unit == 0) break;
      value.push_back(unit);
    }
    // An unpaired surrogate shows as U+FFFD.
    return keldan::ToUtf8Replacing(value);
  }
  return std::string();
}

namespace {

// The state a finding shows, for a person and for JSON.
const char* FindingState(BundleFinding::Kind kind) {
  switch (kind) {
    case BundleFinding::Kind::kMissing:
      return "MISSING";
    case BundleFinding::Kind::kChanged:
      return "CHANGED";
    case BundleFinding::Kind::kUnreadable:
      return "UNREADABLE";
    case BundleFinding::Kind::kExtra:
      return "EXTRA";
  }
  return "";
}

const char* FindingNote(BundleFinding::Kind kind) {
  switch (kind) {
    case BundleFinding::Kind::kMissing:
      return "listed, not there";
    case BundleFinding::Kind::kChanged:
      return "not the file that was built: its SHA-256 differs";
    case BundleFinding::Kind::kUnreadable:
      return "cannot be read: check its permissions";
    case BundleFinding::Kind::kExtra:
      return "not listed; Windows would load it";
  }
  return "";
}

// A line of the listing: the state in a column, then the path.
std::string Line(const std::string& state, const std::string& path, const std::string& note) {
  // Pads the state to 13 characters, so "ok" is followed by 11 spaces and "NOT A FOLDER" by one. A
  // longer state would still get one space, but its path would leave the column.
  return "  " + state + std::string(state.size() < 13 ? 13 - state.size() : 1, ' ') + path + "  (" +
         note + ")\n";
}

// "a, b and c", each quoted when it needs it.
std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // Only the last name is joined with "and", so two names give "a and b" without a comma.
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

// Lists the facts first, then the advice that follows from them. Several pieces of advice can
// appear in one report, since each has its own condition.
std::string BundleText(const BundleReport& report) {
  std::string out = "Bundle " + report.folder + "\n";
  for (const BundleItem& item : report.items) {
    // Absence is tested first, because the kind means nothing for a path that is not there.
    const char* state = !item.present     ? "MISSING"
                        : item.wrong_kind ? (item.entry.is_folder ? "NOT A FOLDER" : "NOT A FILE")
                                          : "ok";
    std::string path = DisplayPath(item.entry);
    if (item.entry.is_folder) path += '\\';
    out += Line(state, path, item.entry.role);
  }
  out +=
      "Version: " +
      (report.version.empty() ? std::string("unknown (keldan.exe not readable)") : report.version) +
      "\n";
  // Three cases: no bill of materials, one that could not be used, and one that was compared. Only
  // the last has findings worth counting.
  if (report.bill_of_materials.empty()) {
    out +=
        "Bill of materials: none (keldan-VERSION.spdx.json), as in a build of your own: only "
        "whether the files are there was checked.\n";
  } else if (!report.bill_of_materials_error.empty()) {
    out += "Bill of materials: " + report.bill_of_materials +
           " cannot be used: " + report.bill_of_materials_error + ".\n";
  } else {
    out += "Bill of materials: " + report.bill_of_materials + ", " + std::to_string(report.listed) +
           " files listed, " + std::to_string(report.findings.size()) + " differ\n";
    for (const BundleFinding& finding : report.findings) {
      out += Line(FindingState(finding.kind), WindowsPath(finding.path), FindingNote(finding.kind));
    }
  }

  // What to do.
  std::vector<std::string> extras;
  bool listed_differ = false;
  for (const BundleFinding& finding : report.findings) {
    // Extra files are kept apart because reinstalling is the advice for listed files, while extra
    // ones have to be removed by name.
    if (finding.kind == BundleFinding::Kind::kExtra) {
      extras.push_back(WindowsPath(finding.path));
    } else {
      listed_differ = true;
    }
  }
  if (!report.Complete()) {
    out += report.bill_of_materials.empty()
               ? "Something keldan.exe needs is missing: copy the whole bundle folder again, or "
                 "rebuild it with scripts/build.\n"
               : "Something keldan.exe needs is missing: reinstall Keldan.\n";
  }
  if (!report.bill_of_materials_error.empty()) {
    out += "The bill of materials is damaged, so the files cannot be checked: reinstall Keldan.\n";
  }
  if (listed_differ) {
    out +=
        "Files of Keldan are missing or not as they were built (damaged, or changed by "
        "someone): reinstall Keldan.\n";
  }
  if (!extras.empty()) {
    out += "Remove " + Names(extras) + ": not part of Keldan, and Windows would load " +
           (extras.size() == 1 ? "it" : "them") +
           " into keldan.exe; if you did not put it there, check the computer for malware.\n";
  }
  // The good news needs both tests: Complete covers the files the program needs, Intact the
  // comparison with the bill of materials.
  if (report.Complete() && report.Intact()) {
    out += report.bill_of_materials.empty()
               ? "Everything keldan.exe needs is there.\n"
               : "Everything keldan.exe needs is there, and every file is as it was built.\n";
  }
  return out;
}

// Carries the same facts as BundleText, without the advice. Unknown values are null and not empty
// texts, so a reader need not treat an empty text specially.
std::string BundleJson(const BundleReport& report) {
  Json items = Json::array();
  for (const BundleItem& item : report.items) {
    const char* state = !item.present ? "missing" : item.wrong_kind ? "wrong-kind" : "present";
    Json entry = Json::object();
    entry["path"] = JsonText(DisplayPath(item.entry));
    entry["kind"] = item.entry.is_folder ? "folder" : "file";
    entry["state"] = state;
    items.push_back(std::move(entry));
  }
  Json findings = Json::array();
  for (const BundleFinding& finding : report.findings) {
    Json entry = Json::object();
    entry["path"] = JsonText(WindowsPath(finding.path));
    entry["state"] = AsciiLower(FindingState(finding.kind));
    findings.push_back(std::move(entry));
  }
  // Stays null when the install has no bill of materials; an unusable one is an object whose error
  // member holds the reason.
  Json bill = nullptr;
  if (!report.bill_of_materials.empty()) {
    bill = Json::object();
    bill["name"] = JsonText(report.bill_of_materials);
    bill["listed"] = report.listed;
    // Both branches have to be Json for the conditional to have one type, hence the explicit null.
    bill["error"] = report.bill_of_materials_error.empty()
                        ? Json(nullptr)
                        : JsonText(report.bill_of_materials_error);
  }
  Json document = Json::object();
  document["folder"] = JsonText(report.folder);
  document["complete"] = report.Complete();
  document["intact"] = report.Intact();
  document["version"] = report.version.empty() ? Json(nullptr) : JsonText(report.version);
  document["items"] = std::move(items);
  document["bill_of_materials"] = std::move(bill);
  document["findings"] = std::move(findings);
  return JsonLine(document);
}

}  // namespace keldan::doctor
