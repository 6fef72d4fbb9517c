// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bundle check: which of the files that keldan.exe needs are in a bundle
// folder, and the program's version from its version resource. Pure code: the
// caller looks at the files and hands in what it found.
#ifndef TOOLS_DOCTOR_BUNDLE_CHECK_H_
#define TOOLS_DOCTOR_BUNDLE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace keldan::doctor {

// One file or folder of the bundle, by its path relative to the bundle
// folder, in components (joined with "\" for display).
struct BundleEntry {
  std::vector<std::string> components;
  bool is_folder = false;
  const char* role = "";  // what the program needs it for
};

// Everything keldan.exe needs beside it: itself, the embedding library, the
// five plugin libraries, and the application's data folder.
const std::vector<BundleEntry>& RequiredBundleEntries();

// The path as a Windows user writes it, for example "data\app.so".
std::string DisplayPath(const BundleEntry& entry);

struct BundleItem {
  BundleEntry entry;
  bool present = false;
  bool wrong_kind = false;  // a file where a folder belongs, or the reverse
};

struct BundleReport {
  std::string folder;
  std::vector<BundleItem> items;
  std::string version;  // empty when it could not be read

  bool Complete() const;
};

// The value of a text entry (for example "ProductVersion") of the version
// resource in the bytes of a Windows executable; empty when there is none.
// Reads the resource's string entries as they are laid out (header, UTF-16
// key, padding to 4 bytes, UTF-16 value); never reads past the bytes.
std::string ReadVersionText(const std::vector<uint8_t>& executable, const std::string& key);

std::string BundleText(const BundleReport& report);
std::string BundleJson(const BundleReport& report);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_BUNDLE_CHECK_H_
