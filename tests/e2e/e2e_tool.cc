// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A small Windows helper for the end-to-end tests, run under Wine beside
// keldan.exe:
//   keldan_e2e_tool launch PROGRAM TAIL
//       starts PROGRAM with the command line "PROGRAM" TAIL, exactly as written,
//       waits for it and exits with its exit code. In TAIL, \uXXXX stands for
//       the one UTF-16 code unit XXXX, so a test can pass what Wine cannot
//       carry over from Linux, such as an unpaired surrogate.
//   keldan_e2e_tool launch-as MODE PROGRAM TAIL
//       the same, with PROGRAM's parent console and debugger set by MODE:
//       "no-console" (this tool gives up its console first, and debugs
//       nothing), "debugger" (no console either, and this tool runs as
//       PROGRAM's debugger, passing every exception on to it) or
//       "console-debugger" (this tool has a console of its own, which PROGRAM
//       can attach to, and is PROGRAM's debugger).
//       prints "visible=0|1 rect=LEFT TOP RIGHT BOTTOM" for the top-level
//       window of that class and title and exits 0, or prints "none" and
//       exits 1.
//   keldan_e2e_tool post CLASS TITLE MESSAGE [WPARAM LPARAM]
//       posts the window message MESSAGE with the two parameters (zero when
//       left out) to that window and exits 0, or exits 1 when there is no
//       such window. Numbers are decimal, or hexadecimal after "0x".
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <string>

#include "base/hex.h"
#include "base/scoped_handle.h"

namespace {

constexpr int kUsageExitCode = 125;
constexpr int kLaunchFailedExitCode = 126;

// Replaces every \uXXXX (four hex digits) by that code unit; all else is kept.
std::wstring DecodeUnitEscapes(const std::wstring& text) {
  std::wstring result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 5 < text.size() && text[i + 1] == L'u') {
      int value = 0;
      bool valid = true;
      for (size_t k = 2; k < 6; ++k) {
        int digit = keldan::HexDigitValue(text[i + k]);
        valid = valid && digit >= 0;
        value = value * 16 + (digit < 0 ? 0 : digit);
      }
      if (valid) {
        result.push_back(static_cast<wchar_t>(value));
        i += 5;
        continue;
      }
    }
    result.push_back(text[i]);
  }
  return result;
}

// Watches a debugged process until it ends (defined below).
void WatchDebuggedProcess();

// Starts program with the command line built from tail and the caller's
// standard handles, taken before before_start (if any) runs, waits for its end
// (as its debugger when debug is set) and gives its exit code, or
// kLaunchFailedExitCode when it cannot be started.
int RunToEnd(const std::wstring& program, const std::wstring& tail, bool debug,
             void (*before_start)()) {
  std::wstring command_line = L"\"" + program + L"\"";
  if (!tail.empty()) command_line += L" " + DecodeUnitEscapes(tail);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (before_start != nullptr) before_start();
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      debug ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "keldan_e2e_tool: cannot start the program (error %lu)\n", GetLastError());
    return kLaunchFailedExitCode;
  }
  const keldan::ScopedHandle thread(process.hThread);
  const keldan::ScopedHandle started(process.hProcess);
  if (debug) WatchDebuggedProcess();
  WaitForSingleObject(started.get(), INFINITE);
  DWORD exit_code = kLaunchFailedExitCode;
  GetExitCodeProcess(started.get(), &exit_code);
  return static_cast<int>(exit_code);
}

int Launch(const std::wstring& program, const std::wstring& tail) {
  return RunToEnd(program, tail, false, nullptr);
}

// Debugs the started process until it ends: the first breakpoint (the
// system's, at start) is passed over, every other exception is left to the
// process itself, as a debugger that only watches does.
void WatchDebuggedProcess() {
  bool first_breakpoint_seen = false;
  for (;;) {
    DEBUG_EVENT event = {};
    if (!WaitForDebugEvent(&event, INFINITE)) return;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      // The debugger owns the image files' handles that these events carry.
      case CREATE_PROCESS_DEBUG_EVENT:
        keldan::ScopedHandle(event.u.CreateProcessInfo.hFile).Close();
        break;
      case LOAD_DLL_DEBUG_EVENT:
        keldan::ScopedHandle(event.u.LoadDll.hFile).Close();
        break;
      case EXCEPTION_DEBUG_EVENT:
        if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT &&
            !first_breakpoint_seen) {
          first_breakpoint_seen = true;
        } else {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      default:
        break;
    }
    const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (ended) return;
  }
}

int LaunchAs(const std::wstring& mode, const std::wstring& program, const std::wstring& tail) {
  const bool with_console = mode == L"console-debugger";
  const bool debug = with_console || mode == L"debugger";
  if (!debug && mode != L"no-console") {
    std::fprintf(stderr,
                 "keldan_e2e_tool: MODE must be \"no-console\", \"debugger\" or "
                 "\"console-debugger\"\n");
    return kUsageExitCode;
  }
  // The standard handles are taken before the console changes: they stay the
  // files that the caller gave, whatever happens to the console.
  if (with_console) {
    return RunToEnd(program, tail, debug, [] {
      FreeConsole();
      AllocConsole();
    });
  }
  return RunToEnd(program, tail, debug, [] { FreeConsole(); });
}

int FindTopLevelWindow(const std::wstring& window_class, const std::wstring& title) {
  HWND window = FindWindowW(window_class.c_str(), title.c_str());
  if (window == nullptr) {
    std::printf("none\n");
    return 1;
  }
  RECT rect = {};
  GetWindowRect(window, &rect);
  std::printf("visible=%d rect=%ld %ld %ld %ld\n", IsWindowVisible(window) ? 1 : 0, rect.left,
              rect.top, rect.right, rect.bottom);
  return 0;
}

// Reads a whole decimal or "0x" hexadecimal number; false for anything else.
bool ParseNumber(const std::wstring& text, unsigned long long* value) {
  if (text.empty() || text[0] == L'-' || text[0] == L'+' || text[0] == L' ') return false;
  wchar_t* end = nullptr;
  errno = 0;
  *value = std::wcstoull(text.c_str(), &end, 0);
  return errno == 0 && *end == L'\0';
}

int PostToTopLevelWindow(const std::wstring& window_class, const std::wstring& title,
                         const std::wstring& message, const std::wstring& wparam,
                         const std::wstring& lparam) {
  unsigned long long values[3] = {};
  if (!ParseNumber(message, &values[0]) || !ParseNumber(wparam, &values[1]) ||
      !ParseNumber(lparam, &values[2])) {
    std::fprintf(stderr, "keldan_e2e_tool: a message number or parameter is not a number\n");
    return kUsageExitCode;
  }
  HWND window = FindWindowW(window_class.c_str(), title.c_str());
  if (window == nullptr ||
      !PostMessageW(window, static_cast<UINT>(values[0]), static_cast<WPARAM>(values[1]),
                    static_cast<LPARAM>(values[2]))) {
    std::fprintf(stderr, "keldan_e2e_tool: no such window\n");
    return 1;
  }
  return 0;
}

}  // namespace

constexpr char kUsage[] =
    "usage: keldan_e2e_tool launch PROGRAM TAIL\n"
    "       keldan_e2e_tool launch-as no-console|debugger|console-debugger PROGRAM TAIL\n"
    "       keldan_e2e_tool find-window CLASS TITLE\n"
    "       keldan_e2e_tool post CLASS TITLE MESSAGE [WPARAM LPARAM]\n";

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"launch") == 0) return Launch(argv[2], argv[3]);
  if (argc == 5 && std::wcscmp(argv[1], L"launch-as") == 0) {
    return LaunchAs(argv[2], argv[3], argv[4]);
  }
  if (argc == 4 && std::wcscmp(argv[1], L"find-window") == 0) {
    return FindTopLevelWindow(argv[2], argv[3]);
  }
  if (argc == 5 && std::wcscmp(argv[1], L"post") == 0) {
    return PostToTopLevelWindow(argv[2], argv[3], argv[4], L"0", L"0");
  }
  if (argc == 7 && std::wcscmp(argv[1], L"post") == 0) {
    return PostToTopLevelWindow(argv[2], argv[3], argv[4], argv[5], argv[6]);
  }
  const bool help =
      argc == 2 && (std::wcscmp(argv[1], L"--help") == 0 || std::wcscmp(argv[1], L"-h") == 0);
  if (!help) {
    std::fprintf(stderr,
                 "keldan_e2e_tool: unknown command or wrong number of arguments; "
                 "see the usage below.\n");
  }
  std::fputs(kUsage, help ? stdout : stderr);
  return help ? 0 : kUsageExitCode;
}
