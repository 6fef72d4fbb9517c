// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/bundle_check.h"

#include <algorithm>

#include "base/utf_conversion.h"
#include "platform/plugins/plugin_list.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

const std::vector<BundleEntry>& RequiredBundleEntries() {
  static const std::vector<BundleEntry> kEntries = [] {
    std::vector<BundleEntry> entries = {
        {{"keldan.exe"}, false, "the program"},
        {{"flutter_windows.dll"}, false, "the Flutter Windows embedding"},
    };
    // The plugins that have a library of their own, in the plugin list's order.
    for (const keldan::PluginListEntry& plugin : keldan::kPluginList) {
      if (*plugin.library_file != '\0') {
        entries.push_back({{plugin.library_file}, false, "plugin library"});
      }
    }
    entries.push_back({{"data", "flutter_assets"}, true, "the application's assets"});
    entries.push_back({{"data", "icudtl.dat"}, false, "ICU data"});
    entries.push_back({{"data", "app.so"}, false, "the application's compiled code"});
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

bool BundleReport::Complete() const {
  for (const BundleItem& item : items) {
    if (!item.present || item.wrong_kind) return false;
  }
  return true;
}

std::string ReadVersionText(const std::vector<uint8_t>& executable, const std::string& key) {
  // A string entry: wLength, wValueLength (in UTF-16 units, the terminator
  // included), wType (1: text), the key with its terminator, zero padding to a
  // multiple of 4 bytes, then the value.
  std::vector<uint8_t> pattern;
  for (char c : key) {
    pattern.push_back(static_cast<uint8_t>(c));
    pattern.push_back(0);
  }
  pattern.push_back(0);
  pattern.push_back(0);
  const size_t size = executable.size();
  for (size_t at = 6; at + pattern.size() <= size; ++at) {
    if (executable[at] != pattern[0] ||
        !std::equal(pattern.begin(), pattern.end(), executable.begin() + at)) {
      continue;
    }
    const size_t start = at - 6;
    const size_t length = ReadU16(executable, start);
    const size_t value_units = ReadU16(executable, start + 2);
    const uint16_t type = ReadU16(executable, start + 4);
    size_t value_at = at + pattern.size();
    value_at += (4 - (value_at - start) % 4) % 4;
    if (type != 1 || length > size - start || value_at + value_units * 2 > start + length) {
      continue;
    }
    std::u16string value;
    for (size_t i = 0; i < value_units; ++i) {
      const char16_t unit = ReadU16(executable, value_at + 2 * i);
      if (unit == 0) break;
      value.push_back(unit);
    }
    // An unpaired surrogate shows as U+FFFD.
    return keldan::ToUtf8Replacing(value);
  }
  return std::string();
}

std::string BundleText(const BundleReport& report) {
  std::string out = "Bundle " + report.folder + "\n";
  for (const BundleItem& item : report.items) {
    const char* state = !item.present     ? "MISSING"
                        : item.wrong_kind ? (item.entry.is_folder ? "NOT A FOLDER" : "NOT A FILE")
                                          : "ok";
    std::string path = DisplayPath(item.entry);
    if (item.entry.is_folder) path += '\\';
    out += "  " + std::string(state) + std::string(13 - std::string(state).size(), ' ') + path +
           "  (" + item.entry.role + ")\n";
  }
  out +=
      "Version: " +
      (report.version.empty() ? std::string("unknown (keldan.exe not readable)") : report.version) +
      "\n";
  out += report.Complete()
             ? "Everything keldan.exe needs is there.\n"
             : "Something keldan.exe needs is missing: copy the whole bundle folder again, "
               "or rebuild it with scripts/build.\n";
  return out;
}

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
  Json document = Json::object();
  document["folder"] = JsonText(report.folder);
  document["complete"] = report.Complete();
  document["version"] = report.version.empty() ? Json(nullptr) : JsonText(report.version);
  document["items"] = std::move(items);
  return JsonLine(document);
}

}  // namespace keldan::doctor
