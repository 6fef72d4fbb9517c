// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Entry point of keldan.exe: prepares the process, opens the Flutter window
// and runs the message loop until that window is gone.
#include <flutter/engine_project.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/flutter_window.h"
#include "runner/process_policy.h"
#include "runner/utils.h"
#include "runner/win32_window.h"

int APIENTRY wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous_instance*/,
                      wchar_t* /*command_line*/, int /*show_command*/) {
  // Output goes to the console of a parent process; a process started under a
  // debugger without one gets a console of its own.
  const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  if (keldan::runner::NeedsDebugConsole(attached, ::IsDebuggerPresent() != 0)) {
    OpenDebugConsole();
  }

  // For the plugins that use COM on the main thread.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  flutter::EngineProject project(flutter::kProjectFolder);
  std::vector<std::string> arguments = CollectProgramArguments();
  project.set_dart_entrypoint_arguments(std::move(arguments));

  int exit_code = 1;
  {
    FlutterWindow window(project);
    if (window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{1280, 800})) {
      window.SetExitOnClose(true);
      MSG message;
      // GetMessageW gives -1 on failure; that ends the loop too rather than
      // spinning on an error.
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!keldan::runner::ShouldDispatchQueuedMessage(message.message)) {
          continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      ::CoUninitialize();
      // Whatever code the quit message carries (anyone may post WM_QUIT), a
      // loop that ended is a normal close.
      exit_code = 0;
    }
  }
  return exit_code;
}
