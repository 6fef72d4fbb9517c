// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The smallest window program of our own, the yardstick of the start-up and
// memory benchmarks: it opens a top-level window, shows it, and closes it when
// its first paint is done, then exits with 0. Class "KELDAN_BENCH_WINDOW",
// title "Keldan bench". Built twice (see first_paint_libraries.h): the bare
// window, keldan_first_paint.exe, and the floor, keldan_floor.exe, which first
// loads keldan.exe's seven libraries and initialises COM.
//
//   keldan_first_paint [--peak-memory]
//   keldan_floor [--peak-memory]
//
// With --peak-memory it prints, once the window is gone, one line
// "working_set=N peak_working_set=N" (bytes) to standard output. Exits 2 with
// a message for any other argument, 1 when something cannot be loaded or the
// window cannot be made.
#include <windows.h>
// psapi.h needs the types of windows.h. GetProcessMemoryInfo is kernel32's
// K32GetProcessMemoryInfo here, so psapi.dll is not loaded.
#include <psapi.h>

#include <cstdio>
#include <cwchar>

#include "bench/first_paint_libraries.h"

namespace {

using keldan::bench::kFirstPaintProgram;

constexpr wchar_t kPeakMemoryOption[] = L"--peak-memory";
constexpr char kUsage[] =
    "usage: %s [--peak-memory]\n"
    "Shows a window, closes it at its first paint and exits with 0; with --peak-memory\n"
    "it then prints \"working_set=N peak_working_set=N\" (bytes).\n";

enum class Arguments { kPlain, kPeakMemory, kHelp, kBad };

// The command line after the program name holds at most the one option; an
// argument that is not an option is given back in *bad and *bad_length.
Arguments ReadArguments(const wchar_t* command_line, const wchar_t** bad, int* bad_length) {
  Arguments result = Arguments::kPlain;
  const wchar_t* p = command_line == nullptr ? L"" : command_line;
  while (*p != L'\0') {
    while (*p == L' ' || *p == L'\t') ++p;
    if (*p == L'\0') break;
    const wchar_t* start = p;
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
    const size_t length = static_cast<size_t>(p - start);
    if (length == wcslen(kPeakMemoryOption) && wcsncmp(start, kPeakMemoryOption, length) == 0) {
      result = Arguments::kPeakMemory;
    } else if (length == 6 && wcsncmp(start, L"--help", length) == 0) {
      return Arguments::kHelp;
    } else {
      *bad = start;
      *bad_length = static_cast<int>(length);
      return Arguments::kBad;
    }
  }
  return result;
}

constexpr wchar_t kClassName[] = L"KELDAN_BENCH_WINDOW";
constexpr wchar_t kTitle[] = L"Keldan bench";

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  static bool painted = false;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (!painted) {
        painted = true;
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int show) {
  const wchar_t* bad = nullptr;
  int bad_length = 0;
  const Arguments arguments = ReadArguments(command_line, &bad, &bad_length);
  if (arguments == Arguments::kHelp) {
    printf(kUsage, kFirstPaintProgram);
    return 0;
  }
  if (arguments == Arguments::kBad) {
    fprintf(stderr, "%s: unknown argument %.*ls; the only option is --peak-memory.\n",
            kFirstPaintProgram, bad_length, bad);
    return 2;
  }
  if (!keldan::bench::PrepareBeforeWindow()) return 1;

  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassName;
  if (RegisterClassW(&window_class) == 0) return 1;

  HWND window = CreateWindowW(kClassName, kTitle, WS_OVERLAPPEDWINDOW, 10, 10, 1280, 800, nullptr,
                              nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (arguments == Arguments::kPeakMemory) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
      fprintf(stderr, "%s: GetProcessMemoryInfo failed with error %lu\n", kFirstPaintProgram,
              GetLastError());
      return 1;
    }
    printf("working_set=%llu peak_working_set=%llu\n",
           static_cast<unsigned long long>(counters.WorkingSetSize),
           static_cast<unsigned long long>(counters.PeakWorkingSetSize));
    fflush(stdout);
  }
  return static_cast<int>(message.wParam);
}
