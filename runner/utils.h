// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Start-up utilities of the host: a console for a process started under a
// debugger, the command-line arguments for the Dart entry point, and UTF-16 to
// UTF-8 conversion. Stateless; called on the main thread during start-up.
#ifndef RUNNER_UTILS_H_
#define RUNNER_UTILS_H_

#include <string>
#include <vector>

// Gives the process a console of its own and points the C standard output and
// error streams, the C++ stream objects and the engine's output at it. Does
// nothing, silently, when no console can be allocated (for instance because
// the process already has one).
void OpenDebugConsole();

// The arguments of the process's command line after the program name, in
// order, as UTF-8. An argument that is not valid UTF-16 keeps its place as an
// empty string; a command line that cannot be split gives an empty list.
std::vector<std::string> CollectProgramArguments();

// The same for the given command line, split by the rules of
// CommandLineToArgvW (its first element is the program name). A null command
// line gives an empty list.
namespace keldan::runner {
std::vector<std::string> CollectArgumentsFromCommandLine(const wchar_t* command_line);
}  // namespace keldan::runner

// Converts a null-terminated UTF-16 string to UTF-8. A null pointer, an empty
// string, invalid UTF-16 (such as an unpaired surrogate) and any failed
// conversion give the empty string; nothing is ever replaced or cut.
std::string ConvertWideToUtf8(const wchar_t* text);

#endif  // RUNNER_UTILS_H_
