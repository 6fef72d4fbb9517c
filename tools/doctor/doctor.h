// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan-doctor: checks of a Keldan setup with the program's own code. Its
// command line is one CLI11 application whose subcommands come from one list
// of commands; each row says what the command takes (with CLI11's own calls)
// and what it does. The few things that differ between Windows and Linux come
// through DoctorSystem.
#ifndef TOOLS_DOCTOR_DOCTOR_H_
#define TOOLS_DOCTOR_DOCTOR_H_

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "base/status.h"

namespace keldan::doctor {

// Exit codes.
constexpr int kExitOk = 0;       // done, and nothing wrong found
constexpr int kExitProblem = 1;  // done, and something is wrong (the output says what)
constexpr int kExitUsage = 2;    // the command line is wrong

class DoctorSystem {
 public:
  virtual ~DoctorSystem() = default;
  // The folder of the running executable (UTF-8), the bundle check's default.
  virtual std::string ToolFolder() const = 0;
  // True where the stores live in a Wine prefix (Linux), so --prefix applies.
  virtual bool StoresInWinePrefix() const = 0;
  // The default Wine prefix (Linux): the one scripts/run uses.
  virtual std::string DefaultWinePrefix() const = 0;
  // The store folder: "firebase-heartbeat" under the local application data
  // folder (of the prefix on Linux). Fails with a sentence.
  virtual keldan::StatusOr<std::string> StoreFolder(const std::string& wine_prefix) const = 0;
};

// What CLI11 read for the command that runs. Every command has --json; the
// other options are those that the commands' rows declare, and an option that
// a command does not declare stays as it is.
struct CommandLine {
  std::string program;  // the program's name, for its messages
  bool json = false;
  bool days = false;
  bool has_prefix = false;  // --prefix was given
  std::string prefix;
  bool has_file = false;  // --file was given
  std::string file;
  // The command's argument (FOLDER, PATH, FILE): none or one.
  std::vector<std::string> arguments;
  // For a command that takes words (Command::takes_words): every argument from
  // the first one that is not an option of the command to the end, options
  // included.
  std::vector<std::string> words;
};

// One row of the list of commands.
struct Command {
  const char* name;
  const char* summary;  // one line in the list of commands
  std::string details;  // its help after the options; may be empty
  // True when the words that follow the command's options are the command's
  // own, options or not (a bridge request's arguments).
  bool takes_words;
  // Declares the command's options and argument on its CLI11 subcommand,
  // which reads them into *line. Every command takes --json and --help
  // besides.
  void (*declare)(CLI::App* command, CommandLine* line);
  // Runs the command on what was read; output and diagnostics are appended to
  // *out and *err. Gives the exit code.
  int (*run)(const CommandLine& line, const DoctorSystem& system, std::string* out,
             std::string* err);
};

// Declares the command's one argument, named name (FOLDER, PATH, FILE): none
// or one, read into line->arguments.
void DeclareArgument(CLI::App* command, CommandLine* line, const char* name,
                     const char* description);

// A doctor program: the shipped one, or the developer's, which has more
// commands.
struct DoctorProgram {
  const char* name;
  // In the order the help lists them; the command help comes last.
  std::vector<Command> commands;
};

// This program. Each program links one definition.
const DoctorProgram& ThisDoctor();

// Runs program on the arguments (the program name left out); output and
// diagnostics are appended to *out and *err. Gives the exit code.
int RunDoctor(const std::vector<std::string>& arguments, const DoctorProgram& program,
              const DoctorSystem& system, std::string* out, std::string* err);

// A wrong command line: "<program>: <sentence> See <program> --help." on one
// line. Gives kExitUsage.
int Usage(const CommandLine& line, const std::string& sentence, std::string* err);

// What stops a command: "<program>: <sentence>" on one line. Gives
// kExitProblem.
int Problem(const CommandLine& line, const std::string& sentence, std::string* err);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DOCTOR_H_
