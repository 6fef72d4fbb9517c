// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bundle check: which of the files that keldan.exe needs are in a bundle
// folder, the program's version from its version resource, and, when the
// folder has a bill of materials, which files differ from it: missing,
// changed, or a program or library beside keldan.exe or in data\ that it does
// not list (Windows would load it). Pure code: the caller looks at the files
// and hands in what it found.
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

// A name of the project's layout (flutter/project_layout.h, all ASCII) in
// UTF-8.
std::string LayoutName(const wchar_t* name);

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

// A file that differs from the bill of materials.
struct BundleFinding {
  enum class Kind {
    kMissing,     // listed, and not there
    kChanged,     // listed, and its SHA-256 differs (or a folder is there)
    kUnreadable,  // listed, and it cannot be read
    kExtra,       // a program or library that Windows would load, not listed
  };
  std::string path;  // as the bill of materials writes it: "data/app.so"
  Kind kind;
};

struct BundleReport {
  std::string folder;
  std::vector<BundleItem> items;
  std::string version;  // empty when it could not be read
  // The bill of materials checked against: its file name, empty when the
  // folder has none (a build of one's own).
  std::string bill_of_materials;
  // Why it cannot be used, a sentence without its end; empty when it can.
  std::string bill_of_materials_error;
  size_t listed = 0;  // the files it lists
  std::vector<BundleFinding> findings;

  // Every file keldan.exe needs is there.
  bool Complete() const;
  // No file differs from a bill of materials that could be read (true when
  // there is none).
  bool Intact() const;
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
