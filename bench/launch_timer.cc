// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Times one run of a Windows program from inside Wine: starts it, notes when its
// top-level window of a given class and title is created and first becomes
// visible, and when the process ends. Used by the start-up benchmark
// (wine_bench.py).
//
//   keldan_launch_timer CLASS TITLE PROGRAM [TAIL]
//
// Starts PROGRAM with the command line "PROGRAM" TAIL in the current folder and
// prints one line:
//   shown_us=N ended_us=N exit=N seen_by=hook|poll|none showing_us=N hook_us=N
//   poll_us=N started_us=N creating_us=N start_counter=N counter_frequency=N
// Times count microseconds from just before CreateProcessW; -1 means never seen.
//   started_us   CreateProcessW returned: under Wine the new process is then
//                set up and about to load its libraries
//   creating_us  the window's creation began (WM_NCCREATE)
//   showing_us   ShowWindow started to show the window (WM_SHOWWINDOW)
//   hook_us      the window was shown: visible and placed on the display
//                (WM_WINDOWPOSCHANGED; under Wine the X window is mapped by then)
//   poll_us      polling about every millisecond first found the window visible
//   shown_us     hook_us, else poll_us; seen_by says which
// start_counter is the QueryPerformanceCounter value taken just before
// CreateProcessW, and counter_frequency its counts per second: the clock is
// the same in every process of the machine, so marks that the program takes
// itself can be set against the times above.
// Wine reports no window events for showing a window, and a window that closes
// at its first frame may be visible for less than a polling interval, so the
// window is watched from inside the program: a window procedure hook
// (keldan_show_hook.dll, beside this program) takes the times in the program's
// own process. Exits 0 after a run, 125 on bad usage and 126 when the program
// cannot be started.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/executable_folder.h"
#include "base/scoped_handle.h"
#include "base/stopwatch.h"
#include "bench/show_hook.h"

namespace {

constexpr int kUsageExitCode = 125;
constexpr int kLaunchFailedExitCode = 126;

struct Watch {
  const wchar_t* window_class = nullptr;
  const wchar_t* title = nullptr;
  DWORD process_id = 0;
  int64_t start = 0;  // the counter just before CreateProcessW
  long long shown_us = -1;
  const char* seen_by = "none";
  long long creating_us = -1;  // the window's creation began, seen by the hook
  long long showing_us = -1;   // ShowWindow started, seen by the hook
  long long hook_us = -1;      // the window shown, seen by the hook
  long long poll_us = -1;      // the window visible, seen by polling
};

// The hook's time, once there, is the shown time; polling's only stands in.
void Notice(Watch* watch, long long when_us, long long* figure) {
  if (*figure >= 0) return;
  *figure = when_us;
  if (watch->hook_us >= 0) {
    watch->shown_us = watch->hook_us;
    watch->seen_by = "hook";
  } else {
    watch->shown_us = watch->poll_us;
    watch->seen_by = "poll";
  }
}

long long Microseconds(const Watch& watch, int64_t counter) {
  return keldan::CounterMicros(watch.start, counter);
}

long long MicrosecondsSinceStart(const Watch& watch) {
  return Microseconds(watch, keldan::CounterNow());
}

// True for a visible top-level window of the watched process, class and title.
bool IsWatchedWindow(const Watch& watch, HWND window) {
  if (!IsWindowVisible(window)) return false;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != watch.process_id) return false;
  wchar_t text[256];
  if (GetClassNameW(window, text, 256) == 0 || wcscmp(text, watch.window_class) != 0) return false;
  GetWindowTextW(window, text, 256);
  return wcscmp(text, watch.title) == 0;
}

void Poll(Watch* watch) {
  if (watch->poll_us >= 0) return;
  HWND window = nullptr;
  for (;;) {
    window = FindWindowExW(nullptr, window, watch->window_class, watch->title);
    if (window == nullptr) return;
    if (IsWatchedWindow(*watch, window)) {
      Notice(watch, MicrosecondsSinceStart(*watch), &watch->poll_us);
      return;
    }
  }
}

void DrainMessages(Watch* watch) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    const bool from_hook =
        message.hwnd == nullptr && (message.message == keldan::bench::kCreatingMessage ||
                                    message.message == keldan::bench::kShowingMessage ||
                                    message.message == keldan::bench::kShownMessage);
    if (from_hook) {
      if (static_cast<DWORD>(message.wParam) != watch->process_id) continue;
      const long long when = Microseconds(*watch, static_cast<int64_t>(message.lParam));
      if (message.message == keldan::bench::kCreatingMessage) {
        if (watch->creating_us < 0) watch->creating_us = when;
      } else if (message.message == keldan::bench::kShowingMessage) {
        if (watch->showing_us < 0) watch->showing_us = when;
      } else {
        Notice(watch, when, &watch->hook_us);
      }
      continue;
    }
    DispatchMessageW(&message);
  }
}

// Sets up the block the hook reads (in *mapping, which must stay open while
// the hook runs) and installs the hook for every thread of the desktop. Gives
// the hook handle, or null when the hook cannot be used; polling alone is then
// left.
HHOOK InstallShowHook(const wchar_t* window_class, keldan::ScopedHandle* mapping) {
  mapping->reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(keldan::bench::ShowHookShared),
                                    keldan::bench::kShowHookMappingName));
  if (!mapping->valid()) return nullptr;
  auto* shared = static_cast<keldan::bench::ShowHookShared*>(
      MapViewOfFile(mapping->get(), FILE_MAP_WRITE, 0, 0, sizeof(keldan::bench::ShowHookShared)));
  if (shared == nullptr) return nullptr;
  shared->timer_thread_id = GetCurrentThreadId();
  wcsncpy(shared->window_class, window_class, keldan::bench::kClassNameCapacity - 1);
  shared->window_class[keldan::bench::kClassNameCapacity - 1] = L'\0';
  UnmapViewOfFile(shared);

  // The hook library sits beside this program; it stays loaded while the
  // hook runs, until the process ends.
  const keldan::StatusOr<std::wstring> folder = keldan::ExecutableFolder();
  if (!folder.ok()) return nullptr;
  const std::wstring library = *folder + L"\\keldan_show_hook.dll";
  HMODULE module = LoadLibraryW(library.c_str());
  if (module == nullptr) return nullptr;
  auto* procedure = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(module, "KeldanShowHookProc")));
  if (procedure == nullptr) return nullptr;
  return SetWindowsHookExW(WH_CALLWNDPROC, procedure, module, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: keldan_launch_timer CLASS TITLE PROGRAM [TAIL]\n");
    return kUsageExitCode;
  }
  Watch watch;
  watch.window_class = argv[1];
  watch.title = argv[2];
  const std::wstring program = argv[3];
  std::wstring command_line = L"\"" + program + L"\"";
  if (argc == 5 && argv[4][0] != L'\0') command_line += L" " + std::wstring(argv[4]);

  // The thread's message queue must exist before the hook posts to it.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
  keldan::ScopedHandle mapping;
  HHOOK hook = InstallShowHook(watch.window_class, &mapping);
  if (hook == nullptr) std::fprintf(stderr, "keldan_launch_timer: polling only\n");
  // A millisecond timer granularity for the waits below.
  timeBeginPeriod(1);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // The counter's frequency is looked up before the timing starts.
  keldan::CounterTicksPerSecond();
  watch.start = keldan::CounterNow();
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    std::fprintf(stderr, "keldan_launch_timer: cannot start the program (error %lu)\n",
                 GetLastError());
    return kLaunchFailedExitCode;
  }
  const long long started_us = MicrosecondsSinceStart(watch);
  watch.process_id = process.dwProcessId;
  const keldan::ScopedHandle thread(process.hThread);
  const keldan::ScopedHandle launched(process.hProcess);

  long long ended_us = -1;
  const HANDLE waited_for = launched.get();
  for (;;) {
    DWORD wait = MsgWaitForMultipleObjects(1, &waited_for, FALSE, 1, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) {
      ended_us = MicrosecondsSinceStart(watch);
      break;
    }
    DrainMessages(&watch);
    Poll(&watch);
  }
  // A report posted just before the end may still be queued.
  DrainMessages(&watch);

  DWORD exit_code = 0;
  GetExitCodeProcess(launched.get(), &exit_code);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
  mapping.Close();
  timeEndPeriod(1);
  std::printf(
      "shown_us=%lld ended_us=%lld exit=%lu seen_by=%s showing_us=%lld hook_us=%lld poll_us=%lld "
      "started_us=%lld creating_us=%lld start_counter=%lld counter_frequency=%lld\n",
      watch.shown_us, ended_us, static_cast<unsigned long>(exit_code), watch.seen_by,
      watch.showing_us, watch.hook_us, watch.poll_us, started_us, watch.creating_us,
      static_cast<long long>(watch.start), static_cast<long long>(keldan::CounterTicksPerSecond()));
  return 0;
}
