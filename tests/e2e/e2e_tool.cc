// A small Windows helper for the end-to-end tests, run under Wine beside
// keldan.exe:
//   keldan_e2e_tool launch PROGRAM TAIL
//       starts PROGRAM with the command line "PROGRAM" TAIL, exactly as written,
//       waits for it and exits with its exit code. In TAIL, \uXXXX stands for
//       the one UTF-16 code unit XXXX, so a test can pass what Wine cannot
//       carry over from Linux, such as an unpaired surrogate.
//   keldan_e2e_tool find-window CLASS TITLE
//       prints "visible=0|1 rect=LEFT TOP RIGHT BOTTOM" for the top-level
//       window of that class and title and exits 0, or prints "none" and
//       exits 1.
//   keldan_e2e_tool post CLASS TITLE MESSAGE
//       posts the window message MESSAGE (decimal) with zero parameters to
//       that window and exits 0, or exits 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "hex.h"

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

int Launch(const std::wstring& program, const std::wstring& tail) {
  std::wstring command_line = L"\"" + program + L"\"";
  if (!tail.empty()) command_line += L" " + DecodeUnitEscapes(tail);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &startup, &process)) {
    std::fprintf(stderr, "keldan_e2e_tool: cannot start the program (error %lu)\n",
                 GetLastError());
    return kLaunchFailedExitCode;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = kLaunchFailedExitCode;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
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

int PostToTopLevelWindow(const std::wstring& window_class, const std::wstring& title,
                         const std::wstring& message) {
  HWND window = FindWindowW(window_class.c_str(), title.c_str());
  wchar_t* end = nullptr;
  const unsigned long number = std::wcstoul(message.c_str(), &end, 10);
  if (message.empty() || *end != L'\0') {
    std::fprintf(stderr, "keldan_e2e_tool: bad message number\n");
    return kUsageExitCode;
  }
  if (window == nullptr || !PostMessageW(window, static_cast<UINT>(number), 0, 0)) {
    std::fprintf(stderr, "keldan_e2e_tool: no such window\n");
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"launch") == 0) return Launch(argv[2], argv[3]);
  if (argc == 4 && std::wcscmp(argv[1], L"find-window") == 0) {
    return FindTopLevelWindow(argv[2], argv[3]);
  }
  if (argc == 5 && std::wcscmp(argv[1], L"post") == 0) {
    return PostToTopLevelWindow(argv[2], argv[3], argv[4]);
  }
  std::fprintf(stderr,
               "usage: keldan_e2e_tool launch PROGRAM TAIL\n"
               "       keldan_e2e_tool find-window CLASS TITLE\n"
               "       keldan_e2e_tool post CLASS TITLE MESSAGE\n");
  return kUsageExitCode;
}
