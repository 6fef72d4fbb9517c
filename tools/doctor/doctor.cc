// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/doctor.h"

#include <memory>
#include <new>

#include "base/display_text.h"

namespace keldan::doctor {
namespace {

constexpr char kHelpCommand[] = "help";
constexpr char kDescription[] = "Checks a Keldan setup with the program's own code.";
constexpr char kFooter[] =
    "Every command but help takes --json, which prints JSON for scripts, and --help.\n"
    "Exit codes: 0 nothing wrong found, 1 something is wrong (the output says what),\n"
    "2 the command line is wrong.";

// CLI11's help in the doctor's words, with the usage line first.
class DoctorFormatter : public CLI::Formatter {
 public:
  DoctorFormatter() {
    label("Usage", "usage");
    label("Positionals", "Arguments");
    label("SUBCOMMAND", "COMMAND");
    column_width(24);
  }

  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    // A command that takes words names them after its options.
    if (app->get_prefix_command()) usage.insert(usage.size() - 1, " WORDS...");
    return usage;
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    std::string help = make_usage(app, name) + "\n" + make_description(app) +
                       make_positionals(app) + make_groups(app, mode) + make_subcommands(app, mode);
    const std::string footer = make_footer(app);
    if (!footer.empty()) help += "\n" + footer;
    return help;
  }
};

// The help of the program or of one command, as the formatter writes it.
std::string HelpOf(const CLI::App& app, const std::string& name) {
  return app.get_formatter()->make_help(&app, name, CLI::AppFormatMode::Normal);
}

// "a, b and c".
std::string CommandNames(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = app.get_subcommands({});
  std::string names;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) names += i + 1 == commands.size() ? " and " : ", ";
    names += commands[i]->get_name();
  }
  return names;
}

int NotACommand(const CLI::App& app, const CommandLine& line, const std::string& word,
                std::string* err) {
  return Usage(
      line, keldan::Quote(word) + " is not a command; the commands are " + CommandNames(app) + ".",
      err);
}

// True for a word that CLI11 left over because it looks like an option and
// is none of the command's. "--", which ends the options, is none.
bool LooksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && word != "--";
}

// The words CLI11 left over for a command, without the "--" it keeps there.
std::vector<std::string> LeftOver(const CLI::App& command) {
  std::vector<std::string> words;
  for (const std::string& word : command.remaining()) {
    if (word != "--") words.push_back(word);
  }
  return words;
}

// The first argument that looks like an option and is none of the command's;
// empty when there is none. A command that takes words takes everything from
// its first word on, which is never an option.
std::string UnknownOption(const CLI::App& command) {
  const std::vector<std::string> words = LeftOver(command);
  for (const std::string& word : words) {
    if (LooksLikeOption(word)) return word;
    if (command.get_prefix_command()) break;
  }
  return std::string();
}

// The sentence for a value that CLI11 refused: an option at the end given
// none, or a flag given one ("--json=1"). CLI11 names the option at the start
// of its message ("--prefix: 1 required TEXT missing", "json was given a
// disallowed flag override"); the doctor says it in its own words. Empty when
// the message names none of the command's options.
std::string RefusedValue(const CLI::App& command, const std::string& message) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional()) continue;
    const bool flag = option->get_expected_max() == 0;
    const std::string shown = "--" + option->get_single_name();
    const std::string named = flag ? option->get_single_name() + " " : shown + ":";
    if (message.rfind(named, 0) == 0) {
      return shown + (flag ? " takes no value." : " needs a value.");
    }
  }
  return std::string();
}

// "bundle takes one FOLDER."
std::string TakesOne(const CLI::App& command) {
  std::string argument = "argument";
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional()) argument = option->get_name();
  }
  return command.get_name() + " takes one " + argument + ".";
}

int Run(const std::vector<std::string>& arguments, const DoctorProgram& program,
        const DoctorSystem& system, std::string* out, std::string* err) {
  CommandLine line;
  line.program = program.name;
  CLI::App app(kDescription, program.name);
  // Set before the commands are added, which take them on.
  app.formatter(std::make_shared<DoctorFormatter>());
  app.set_help_flag("-h,--help", "show this help");
  // The same options on Windows as on Linux: "/x" is a path, not an option.
  app.allow_windows_style_options(false);
  // What CLI11 cannot place is left over, and said below in a sentence of our own.
  app.allow_extras();
  app.require_subcommand(0, 1);
  // A flag takes no value; an option given twice keeps the last value.
  app.option_defaults()->disable_flag_override()->multi_option_policy(
      CLI::MultiOptionPolicy::TakeLast);

  std::vector<std::pair<CLI::App*, const Command*>> rows;
  for (const Command& command : program.commands) {
    CLI::App* sub = app.add_subcommand(command.name, command.summary);
    sub->group("Commands");
    sub->footer(command.details);
    sub->prefix_command(command.takes_words);
    sub->add_flag("--json", line.json, "print JSON for scripts");
    command.declare(sub, &line);
    rows.emplace_back(sub, &command);
  }
  CLI::App* help = app.add_subcommand(kHelpCommand, "this text, or the help of one COMMAND");
  help->group("Commands");
  help->footer("");
  CommandLine topic = line;
  DeclareArgument(help, &topic, "COMMAND", "the command whose help to show");
  app.footer(kFooter);

  std::vector<const char*> argv = {program.name};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  bool help_asked = false;
  std::string refused;  // what CLI11 refused, when it did
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    help_asked = true;
  } catch (const CLI::ParseError& error) {
    refused = error.what();
    if (refused.empty()) refused = " ";
  }

  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (chosen.empty()) {
    const std::vector<std::string> words = LeftOver(app);
    if (!words.empty()) return NotACommand(app, line, words.front(), err);
    if (help_asked) {
      *out += HelpOf(app, line.program);
      return kExitOk;
    }
    // No command: the help, as the answer to a wrong command line.
    *err += HelpOf(app, line.program);
    return kExitUsage;
  }
  CLI::App& command = *chosen.front();
  const std::string unknown = UnknownOption(command);
  if (!unknown.empty()) {
    return Usage(line, "the command " + command.get_name() + " has no option " + unknown + ".",
                 err);
  }
  if (!refused.empty()) {
    const std::string sentence = RefusedValue(command, refused);
    return Usage(line,
                 sentence.empty()
                     ? "the arguments of the command " + command.get_name() + " cannot be read."
                     : sentence,
                 err);
  }
  if (help_asked) {
    *out += HelpOf(command, line.program + " " + command.get_name());
    return kExitOk;
  }
  // Words beyond the command's one argument; after "++", which ends a
  // command's arguments in CLI11, they are left over in the program itself.
  if ((!command.get_prefix_command() && !LeftOver(command).empty()) || !LeftOver(app).empty()) {
    return Usage(line, TakesOne(command), err);
  }

  if (&command == help) {
    if (topic.arguments.empty()) {
      *out += HelpOf(app, line.program);
      return kExitOk;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == topic.arguments.front()) {
        *out += HelpOf(*sub, line.program + " " + sub->get_name());
        return kExitOk;
      }
    }
    return NotACommand(app, line, topic.arguments.front(), err);
  }
  for (const auto& [sub, row] : rows) {
    if (sub != &command) continue;
    if (row->takes_words) line.words = command.remaining();
    return row->run(line, system, out, err);
  }
  return kExitProblem;
}

}  // namespace

int Usage(const CommandLine& line, const std::string& sentence, std::string* err) {
  *err += line.program + ": " + sentence + " See " + line.program + " --help.\n";
  return kExitUsage;
}

int Problem(const CommandLine& line, const std::string& sentence, std::string* err) {
  *err += line.program + ": " + sentence + "\n";
  return kExitProblem;
}

void DeclareArgument(CLI::App* command, CommandLine* line, const char* name,
                     const char* description) {
  // One at most: a second is left over, and said to be one too many.
  command
      ->add_option_function<std::string>(
          name, [line](const std::string& argument) { line->arguments = {argument}; }, description)
      ->type_name("");
}

int RunDoctor(const std::vector<std::string>& arguments, const DoctorProgram& program,
              const DoctorSystem& system, std::string* out, std::string* err) {
  try {
    return Run(arguments, program, system, out, err);
  } catch (const std::bad_alloc&) {
    *err += std::string(program.name) + ": out of memory.\n";
  } catch (...) {
    *err += std::string(program.name) + ": an unexpected failure; nothing was written.\n";
  }
  return kExitProblem;
}

}  // namespace keldan::doctor
