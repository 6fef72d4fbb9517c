// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iterator>

namespace keldan::doctor {

const char* const kCommands[6] = {"bundle", "options", "stores", "request", "replies", "help"};

bool IsCommand(const std::string& word) {
  return std::find(std::begin(kCommands), std::end(kCommands), word) != std::end(kCommands);
}

namespace {

// The command's parser, its options bound to command's fields. The help texts
// are the doctor's own, so CLI11's help flag gives way to a plain one. Each
// command has a parser of its own: within one parser of subcommands, a word
// that names another command would start that command.
struct CommandParser {
  explicit CommandParser(CommandLine* command) : app("", "keldan-doctor " + command->name) {
    const std::string& name = command->name;
    app.set_help_flag();
    app.add_flag("-h,--help", command->help);
    if (name != "help") app.add_flag("--json", command->json);
    if (name == "stores") {
      app.add_flag("--days", command->days);
      prefix = app.add_option("--prefix", command->prefix)
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    if (name == "request") {
      file = app.add_option("--file", command->file)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      // The operation and every word after it, options included, are the request's.
      app.prefix_command();
    } else {
      app.add_option("words", command->words);
    }
  }

  CLI::App app;
  CLI::Option* prefix = nullptr;
  CLI::Option* file = nullptr;
};

// The arguments as CLI11 is to read them, or a failure with a sentence. CLI11
// also reads forms that these commands never took ("--json=1" as --json, "-hx"
// as -h -x, "---x" and "-1" as words, "--" as the end of the options), so every
// argument that looks like an option must name one of the command's options
// exactly; a value given after "=" becomes the next argument, which CLI11 then
// takes whatever it holds, so that "--prefix=" gives an empty prefix.
keldan::StatusOr<std::vector<std::string>> CheckOptions(const CLI::App& app,
                                                        const std::string& name,
                                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> checked;
  bool words_started = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if ((words_started && name == "request") || argument.empty() || argument[0] != '-' ||
        argument == "-") {
      words_started = true;
      checked.push_back(argument);
      continue;
    }
    const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
    const std::string option_name = argument.substr(0, equals);
    const CLI::Option* option = app.get_option_no_throw(option_name);
    const bool takes_value = option != nullptr && option->get_items_expected_min() > 0;
    if (option == nullptr || (equals != std::string::npos && !takes_value)) {
      return keldan::Failure("the command " + name + " has no option " + argument + ".");
    }
    checked.push_back(option_name);
    if (!takes_value) continue;
    if (equals != std::string::npos) {
      checked.push_back(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      checked.push_back(arguments[++i]);
    } else {
      return keldan::Failure(option_name + " needs a value.");
    }
  }
  return checked;
}

}  // namespace

keldan::StatusOr<CommandLine> ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command;
  command.name = arguments[0];
  CommandParser parser(&command);
  const keldan::StatusOr<std::vector<std::string>> checked = CheckOptions(
      parser.app, command.name, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  if (!checked.ok()) return checked.status();
  // CLI11 takes the arguments last first.
  std::vector<std::string> last_first(checked->rbegin(), checked->rend());
  try {
    parser.app.parse(last_first);
  } catch (const CLI::ParseError&) {
    // The check above leaves CLI11 nothing to refuse.
    return keldan::Failure("the arguments of the command " + command.name + " cannot be read.");
  }
  command.has_prefix = parser.prefix != nullptr && parser.prefix->count() > 0;
  command.has_file = parser.file != nullptr && parser.file->count() > 0;
  if (command.name == "request") command.words = parser.app.remaining();
  return command;
}

}  // namespace keldan::doctor
