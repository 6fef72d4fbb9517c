#include "bundle_check.h"

#include <algorithm>

#include "doctor_text.h"

namespace keldan_doctor {
namespace {

uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

}  // namespace

const std::vector<BundleEntry>& RequiredBundleEntries() {
  static const std::vector<BundleEntry> kEntries = {
      {{"keldan.exe"}, false, "the program"},
      {{"flutter_windows.dll"}, false, "the Flutter Windows embedding"},
      {{"connectivity_plus_plugin.dll"}, false, "plugin library"},
      {{"flutter_secure_storage_windows_plugin.dll"}, false, "plugin library"},
      {{"screen_retriever_plugin.dll"}, false, "plugin library"},
      {{"url_launcher_windows_plugin.dll"}, false, "plugin library"},
      {{"window_manager_plugin.dll"}, false, "plugin library"},
      {{"data", "flutter_assets"}, true, "the application's assets"},
      {{"data", "icudtl.dat"}, false, "ICU data"},
      {{"data", "app.so"}, false, "the application's compiled code"},
  };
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
    return Utf16ToUtf8(value);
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
  out += "Version: " + (report.version.empty() ? std::string("unknown (keldan.exe not readable)")
                                               : report.version) +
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

}  // namespace keldan_doctor
