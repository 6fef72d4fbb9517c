// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Completes an app's missing required options from the JSON options file in
// the working directory ("google-services-desktop.json", else
// "google-services.json"). Every failure is a false result plus a log message;
// nothing is thrown out of these functions.
#ifndef FIREBASE_APP_OPTIONS_FILE_H_
#define FIREBASE_APP_OPTIONS_FILE_H_

#include <cstddef>
#include <string>

#include "firebase/app_options.h"
#include "firebase_app/app_files.h"
#include "firebase_app/inspection.h"

namespace firebase {

// Files larger than this are not read.
constexpr size_t kMaxOptionsFileSize = 512000;

// FillMissingRequiredOptions, the app module's entry, is declared in
// firebase_app/app_files.h; the options file names and the reader run in
// another folder, which tools use, in firebase_app/inspection.h.

// Tries the two file names in order into options, without clearing it between
// the attempts; true on the first that loads.
bool ReadOptionsFromConfigFiles(AppOptionSet* options);

// Reads one file (UTF-8 path, relative to the working directory or absolute)
// and parses it into options. Opening does not deny other readers or writers.
bool ReadOptionsFile(const std::string& path, AppOptionSet* options);

// Parses and verifies the UTF-8 text (read up to its first NUL) and maps it
// into options; a field is assigned only when the file holds its path.
bool ParseOptionsJson(const char* text, AppOptionSet* options);

// The schema text that ParseOptionsJson parses before the file's text.
extern const char kOptionsFileSchema[];

}  // namespace firebase

#endif  // FIREBASE_APP_OPTIONS_FILE_H_
