// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The options check: runs the app module's own options file reader in a
// folder, as app creation would for an app whose options are all empty when
// the program is started there, and reports what it logged and what it took.
// Nothing is written.
#ifndef TOOLS_DOCTOR_OPTIONS_CHECK_H_
#define TOOLS_DOCTOR_OPTIONS_CHECK_H_

#include <string>
#include <utility>
#include <vector>

#include "firebase/app_options.h"
#include "firebase/log.h"

namespace keldan::doctor {

struct OptionsFileState {
  std::string name;
  bool present = false;  // a file of that name exists
  bool loads = false;    // the reader accepts it
};

struct OptionsCheck {
  std::string folder;
  // The names in the order the reader tries them, up to the first that loads.
  std::vector<OptionsFileState> files;
  // Every message app creation logs while completing the options, in order.
  std::vector<std::pair<firebase::LogLevel, std::string>> messages;
  // The options an app created with empty options would take.
  firebase::AppOptionSet taken;
  // Everything the file that loads gives, also what app creation discards.
  firebase::AppOptionSet in_file;
  bool app_created = false;
};

// Runs the check in folder (UTF-8; empty: the working directory); shown_folder
// is how the report names it. Replaces the log sink while it runs and puts the
// default one back.
OptionsCheck RunOptionsCheck(const std::string& folder, const std::string& shown_folder);

// The log line the program writes for a message: its level's prefix and text.
std::string LogLine(firebase::LogLevel level, const std::string& text);

std::string OptionsText(const OptionsCheck& check);
std::string OptionsJson(const OptionsCheck& check);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_OPTIONS_CHECK_H_
