// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan_floor.exe: before its window opens, the first-paint window loads the
// seven libraries that keldan.exe loads, and loads them the same way. The
// embedding and the five plugin libraries are imported, so that the loader
// maps and starts them before the program runs; the application library
// data\app.so is then loaded by its full path in the program's folder, as the
// engine loads it. The program therefore runs from a copy of the bundle.
#include <flutter_windows.h>
#include <plugin_entries.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/first_paint_libraries.h"

namespace keldan::bench {
namespace {

// One function of each imported library: an import that nothing refers to
// would be dropped by the linker. Read through volatile, so that the
// references stay.
using AnyFunction = void (*)();
template <typename Function>
AnyFunction Erase(Function* function) {
  return reinterpret_cast<AnyFunction>(function);
}
AnyFunction const volatile kImported[] = {
    Erase(&FlutterDesktopGetDpiForMonitor),
    Erase(&ConnectivityPlusWindowsPluginRegisterWithRegistrar),
    Erase(&FlutterSecureStorageWindowsPluginRegisterWithRegistrar),
    Erase(&ScreenRetrieverPluginRegisterWithRegistrar),
    Erase(&UrlLauncherWindowsRegisterWithRegistrar),
    Erase(&WindowManagerPluginRegisterWithRegistrar),
};

constexpr wchar_t kApplicationLibrary[] = L"data\\app.so";

// The folder of this program, with its trailing backslash; empty when the
// system cannot give it.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  const std::wstring program(path, length);
  const size_t slash = program.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
}

}  // namespace

const char kFirstPaintProgram[] = "keldan_floor";

bool LoadLibrariesFirst() {
  for (AnyFunction function : kImported) {
    if (function == nullptr) return false;
  }
  const std::wstring folder = ProgramFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "keldan_floor: the program's own path is unknown (error %lu)\n",
                 GetLastError());
    return false;
  }
  const std::wstring library = folder + kApplicationLibrary;
  // Kept loaded until the process ends, as the engine keeps it.
  if (LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) == nullptr) {
    std::fprintf(stderr,
                 "keldan_floor: cannot load %ls (error %lu); run it from a copy of the bundle\n",
                 library.c_str(), GetLastError());
    return false;
  }
  return true;
}

}  // namespace keldan::bench
