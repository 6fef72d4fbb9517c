// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan_floor.exe: before its window opens, the first-paint window loads the
// seven libraries that keldan.exe loads, and loads them the same way, and
// initialises COM for a single-threaded apartment, as keldan.exe's entry point
// does before its window. The embedding and the five plugin libraries are
// imported, so that the loader maps and starts them before the program runs
// (ole32, which COM needs, too, as keldan.exe imports it); the application
// library data\app.so is then loaded by its full path in the program's
// folder, as the engine loads it. The program therefore runs from a copy of
// the bundle.
#include <flutter_windows.h>
#include <plugin_entries.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/executable_folder.h"
#include "bench/first_paint_libraries.h"
#include "flutter/project_layout.h"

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
// The plugin libraries come from the plugin list, the one that keldan.exe's
// plugin table is made from.
#define KELDAN_IMPORTED_PLUGIN_ENTRY(registrar_name, library_file, entry) Erase(&entry),
AnyFunction const volatile kImported[] = {
    Erase(&FlutterDesktopGetDpiForMonitor),
    KELDAN_FOR_EACH_PLUGIN_LIBRARY(KELDAN_IMPORTED_PLUGIN_ENTRY)};
#undef KELDAN_IMPORTED_PLUGIN_ENTRY

}  // namespace

const char kFirstPaintProgram[] = "keldan_floor";

bool PrepareBeforeWindow() {
  for (AnyFunction function : kImported) {
    if (function == nullptr) return false;
  }
  // As keldan.exe's entry point, before anything else; what it gives is not
  // acted on there either.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const keldan::StatusOr<std::wstring> folder = keldan::ExecutableFolder();
  if (!folder.ok()) {
    std::fprintf(stderr, "keldan_floor: the program's own folder is unknown: %s\n",
                 folder.status().message().c_str());
    return false;
  }
  const std::wstring library =
      *folder + L"\\" + flutter::kProjectFolder + L"\\" + flutter::kAotLibraryFile;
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
