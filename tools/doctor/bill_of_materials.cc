// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/bill_of_materials.h"

#include "base/display_text.h"
#include "base/hex.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

// Building a name and recognising one share these two pieces, so a change here moves both
// together.
constexpr std::string_view kPrefix = "keldan-";
constexpr std::string_view kSuffix = ".spdx.json";

// Only text is lowered, so end must already be in lower case: "APP.DLL" matches ".dll", but an end
// of ".DLL" would match nothing.
bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    if (AsciiLower(text[text.size() - end.size() + i]) != end[i]) return false;
  }
  return true;
}

// True for a path that names a file inside the folder.
bool IsInsideFolder(std::string_view path) {
  // Windows reads a backslash as a separator and a colon as a drive or stream mark. The split on
  // '/' below would see neither, so both are refused up front.
  if (path.empty() || path.find_first_of("\\:") != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('/', start);
    // For the last part end is npos, and the huge count makes substr take the rest. "data/app.so"
    // gives "data" and "app.so"; "data/" gives "data" and an empty part, so a trailing slash is
    // refused just as a leading or doubled one is.
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// The SHA-256 among an entry's checksums, in lower case; empty when there is
// none of 64 hex digits.
std::string Sha256Of(const Json& checksums) {
  if (!checksums.is_array()) return std::string();
  for (const Json& checksum : checksums) {
    if (!checksum.is_object()) continue;
    const auto algorithm = checksum.find("algorithm");
    const auto value = checksum.find("checksumValue");
    if (algorithm == checksum.end() || value == checksum.end() || !algorithm->is_string() ||
        *algorithm != "SHA256" || !value->is_string()) {
      continue;
    }
    std::string digits = value->get<std::string>();
    bool hex = digits.size() == 64;
    for (char& c : digits) {
      hex = hex && keldan::HexDigitValue(static_cast<unsigned char>(c)) >= 0;
      c = AsciiLower(c);
    }
    // A SHA256 entry with bad digits does not end the search; a later entry can still supply the
    // hash.
    if (hex) return digits;
  }
  return std::string();
}

}  // namespace

std::string BillOfMaterialsName(const std::string& version) {
  return std::string(kPrefix) + version + std::string(kSuffix);
}

bool IsBillOfMaterialsName(std::string_view name) {
  return name.size() > kPrefix.size() + kSuffix.size() &&
         name.substr(0, kPrefix.size()) == kPrefix &&
         name.substr(name.size() - kSuffix.size()) == kSuffix;
}

keldan::StatusOr<std::vector<ListedFile>> ReadBillOfMaterials(std::string_view text) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next test turns
  // into a failure.
  const Json document = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) {
    return keldan::Failure("it is not a JSON object");
  }
  const auto files = document.find("files");
  if (files == document.end() || !files->is_array()) {
    return keldan::Failure("it has no list of files");
  }
  std::vector<ListedFile> listed;
  for (const Json& file : *files) {
    // Each entry is either appended or ends the read, so the size plus one is the entry's position
    // in the array, counted from 1.
    const std::string number = "file " + std::to_string(listed.size() + 1);
    if (!file.is_object()) return keldan::Failure(number + " is not an object");
    const auto name = file.find("fileName");
    if (name == file.end() || !name->is_string()) {
      return keldan::Failure(number + " has no fileName");
    }
    const std::string& file_name = name->get_ref<const std::string&>();
    // The "./" is cut off before the check, because IsInsideFolder refuses a "." part.
    if (file_name.rfind("./", 0) != 0 || !IsInsideFolder(std::string_view(file_name).substr(2))) {
      return keldan::Failure(number + " has the fileName " + keldan::Quote(file_name) +
                             ", which is no \"./PATH\" inside the folder");
    }
    const auto checksums = file.find("checksums");
    ListedFile entry{file_name.substr(2),
                     checksums == file.end() ? std::string() : Sha256Of(*checksums)};
    if (entry.sha256.empty()) {
      return keldan::Failure(number + " (" + keldan::Quote(entry.path) + ") has no SHA-256");
    }
    listed.push_back(std::move(entry));
  }
  // An empty array succeeds with an empty list, and a path listed twice is returned twice.
  return listed;
}

bool IsLoadableName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".dll") || EndsWithIgnoringCase(name, ".exe");
}

std::string WindowsPath(std::string_view path) {
  std::string windows(path);
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

}  // namespace keldan::doctor
