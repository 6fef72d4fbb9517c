// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Console, argument and text utilities used by the entry point.
#include "runner/utils.h"

#include <flutter_windows.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <string_view>

#include "base/utf_conversion.h"

void OpenDebugConsole() {
  if (!::AllocConsole()) {
    return;
  }
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
    _dup2(_fileno(stdout), 1);
  }
  // Standard error falls back to the standard output descriptor: when its own
  // reopen fails, output at least reaches wherever stdout went.
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio(true);
  FlutterDesktopResyncOutputStreams();
}

std::vector<std::string> CollectProgramArguments() {
  return keldan::runner::CollectArgumentsFromCommandLine(::GetCommandLineW());
}

namespace keldan::runner {

std::vector<std::string> CollectArgumentsFromCommandLine(const wchar_t* command_line) {
  std::vector<std::string> arguments;
  if (command_line == nullptr) {
    return arguments;
  }
  int count = 0;
  wchar_t** elements = ::CommandLineToArgvW(command_line, &count);
  if (elements == nullptr) {
    return arguments;
  }
  try {
    // Element 0 is the program name, never an argument for the application.
    for (int i = 1; i < count; ++i) {
      arguments.push_back(ConvertWideToUtf8(elements[i]));
    }
  } catch (const std::bad_alloc&) {
    arguments.clear();
  }
  ::LocalFree(elements);
  return arguments;
}

}  // namespace keldan::runner

std::string ConvertWideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  // The strict conversion fails on invalid UTF-16 instead of substituting a
  // replacement character.
  return keldan::ToUtf8StrictOrEmpty(text);
}
