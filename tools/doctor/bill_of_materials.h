// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// An install's bill of materials, keldan-<VERSION>.spdx.json in its top
// folder (SPDX 2.3, JSON): every other file of the install by its path and
// SHA-256, against which the bundle check compares the files. Pure code.
#ifndef TOOLS_DOCTOR_BILL_OF_MATERIALS_H_
#define TOOLS_DOCTOR_BILL_OF_MATERIALS_H_

#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace keldan::doctor {

// The largest bill of materials read; a real one is a few tens of kilobytes.
constexpr uint64_t kMaxBillOfMaterialsSize = 16u << 20;

struct ListedFile {
  std::string path;    // from the top folder, parts joined with '/': "data/app.so"
  std::string sha256;  // 64 lower-case hex digits
};

// The name of the bill of materials of a version: "keldan-1.2.4+1.spdx.json".
std::string BillOfMaterialsName(const std::string& version);

// True for the name of a bill of materials of any version.
bool IsBillOfMaterialsName(std::string_view name);

// The files the document lists. Fails with a sentence when the text is not a
// JSON object whose "files" array gives every file a "fileName" of the form
// "./PATH" (PATH relative, inside the folder: no empty, "." or ".." part, no
// '\' or ':') and a "checksums" entry with the algorithm SHA256 and 64 hex
// digits.
keldan::StatusOr<std::vector<ListedFile>> ReadBillOfMaterials(std::string_view text);

// True for a file name that Windows loads as code: it ends in ".dll" or
// ".exe", in any case.
bool IsLoadableName(std::string_view name);

// The path as a Windows user writes it: "data\app.so".
std::string WindowsPath(std::string_view path);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_BILL_OF_MATERIALS_H_
