// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor's command line, read with CLI11: one command and its options
// and words. Pure code.
#ifndef TOOLS_DOCTOR_COMMAND_LINE_H_
#define TOOLS_DOCTOR_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "base/status.h"

namespace keldan::doctor {

// The commands, in the order the usage names them.
extern const char* const kCommands[6];

// True for one of kCommands.
bool IsCommand(const std::string& word);

struct CommandLine {
  std::string name;  // the command
  bool json = false;
  bool days = false;
  bool help = false;
  bool has_prefix = false;
  std::string prefix;
  bool has_file = false;
  std::string file;
  // The words that are not options. A request's words start at its operation
  // and take everything after it, options included.
  std::vector<std::string> words;
};

// Reads the arguments after the program's name, the first of them a command
// (IsCommand). Fails with one sentence when an argument that looks like an
// option ("-x", "--x") is none of the command's, or an option's value is
// missing. Each command takes -h and --help; every command but help
// takes --json; stores takes --days and --prefix WINEPREFIX; request takes
// --file FILE (an option's value may also follow "=", as in --prefix=P).
keldan::StatusOr<CommandLine> ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_COMMAND_LINE_H_
