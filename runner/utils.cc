// Console, argument and text utilities used by the entry point.
#include "utils.h"

#include <flutter_windows.h>
#include <io.h>
#include <shellapi.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <new>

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
  return CollectArgumentsFromCommandLine(::GetCommandLineW());
}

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

std::string ConvertWideToUtf8(const wchar_t* text) {
  if (text == nullptr) {
    return std::string();
  }
  // WC_ERR_INVALID_CHARS makes both calls fail on invalid UTF-16 instead of
  // substituting a replacement character.
  const int size_with_terminator =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (size_with_terminator <= 0) {
    return std::string();
  }
  const int target_length = size_with_terminator - 1;
  if (target_length == 0) {
    return std::string();
  }
  const size_t input_length = std::wcslen(text);
  if (input_length > static_cast<size_t>(INT_MAX)) {
    return std::string();
  }
  try {
    std::string converted(static_cast<size_t>(target_length), '\0');
    // The input length excludes the terminator, so none is written into the
    // string's value.
    const int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
                                              static_cast<int>(input_length), converted.data(),
                                              target_length, nullptr, nullptr);
    if (written == 0) {
      return std::string();
    }
    return converted;
  } catch (const std::bad_alloc&) {
    return std::string();
  }
}
