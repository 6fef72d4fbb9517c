// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The instruments of the embedding library's test build: the probe channel
// "keldan/probe", answered from what the engine told the service and from the
// top-level window that holds the view.
#include <io.h>
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/stopwatch.h"
#include "base/utf_conversion.h"
#include "platform/flutter_windows/src/engine.h"
#include "platform/flutter_windows/src/engine_instruments.h"
#include "platform/flutter_windows/testing/probe_command.h"
#include "platform/flutter_windows/testing/title_bar_recorder.h"

namespace keldan::embedding {
namespace {

// When this library was started. The loader starts a program's libraries
// once it has mapped every library that the program imports, and starts this
// one before the libraries that import it (the plugin libraries) and before
// the program's own code.
const int64_t g_library_started = CounterNow();

// The start-up marks, in the order they are reached, as the probe names them.
enum StartupMark {
  kLibrariesMapped,
  kEngineCreated,
  kApplicationLoaded,
  kViewCreated,
  kApplicationStarted,
  kFirstFrame,
  kStartupMarkCount
};
constexpr const char* kStartupMarkNames[kStartupMarkCount] = {
    "libraries-mapped", "engine-created",      "application-loaded",
    "view-created",     "application-started", "first-frame"};

StartupMark MarkOfStep(StartupStep step) {
  switch (step) {
    case StartupStep::kEngineCreated:
      return kEngineCreated;
    case StartupStep::kApplicationLoaded:
      return kApplicationLoaded;
    case StartupStep::kViewCreated:
      return kViewCreated;
    case StartupStep::kApplicationStarted:
      return kApplicationStarted;
  }
  return kEngineCreated;
}

// What the engine told the service so far, and the answers it was told to give.
struct ProbeRecord {
  std::vector<std::string> lookups;  // registrar names, in order
  int font_reloads = 0;
  int frames = 0;
  std::map<UINT, LRESULT> answers;  // top-level message -> result
  // QueryPerformanceCounter at each start-up mark; -1 until it is reached.
  int64_t marks[kStartupMarkCount] = {g_library_started, -1, -1, -1, -1, -1};
};

// One command's call.
struct ProbeCall {
  ProbeRecord& record;
  const std::vector<std::string>& arguments;
  HWND top_level;  // the window that holds the view; set for commands that need it
  HWND view;       // the view's window; set with top_level
};

using ProbeHandler = std::string (*)(ProbeCall& call);

struct ProbeCommand {
  const char* name;
  // Without a top-level window holding the view, such a command is answered
  // "error: the view is in no window".
  bool needs_window;
  ProbeHandler handler;
};

// Whether a C stream writes to a console. The C runtime opens "CONOUT$" for
// writing only, and reading the console mode needs read access, so the test
// is an empty console write, which only a console handle accepts.
bool IsConsoleStream(FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  DWORD written = 0;
  return handle != -1 &&
         WriteConsoleW(reinterpret_cast<HANDLE>(handle), L"", 0, &written, nullptr) != 0;
}

std::string Registrations(ProbeCall& call) {
  std::string names;
  for (const std::string& name : call.record.lookups) names += (names.empty() ? "" : ",") + name;
  return names;
}

std::string FontReloads(ProbeCall& call) { return std::to_string(call.record.font_reloads); }

std::string Frames(ProbeCall& call) { return std::to_string(call.record.frames); }

std::string StartupMarks(ProbeCall& call) {
  std::string text;
  for (int mark = 0; mark < kStartupMarkCount; ++mark) {
    if (!text.empty()) text += ' ';
    text += kStartupMarkNames[mark];
    text += '=';
    text += std::to_string(call.record.marks[mark]);
  }
  return text;
}

std::string Console(ProbeCall&) {
  DWORD processes[16] = {};
  const DWORD count = GetConsoleProcessList(processes, 16);
  return "processes=" + std::to_string(count) +
         " stdout=" + (IsConsoleStream(stdout) ? "console" : "other") +
         " stderr=" + (IsConsoleStream(stderr) ? "console" : "other");
}

std::string Memory(ProbeCall&) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
    return ProbeError("GetProcessMemoryInfo failed with error " + std::to_string(GetLastError()));
  }
  return FormatProbeMemory(counters.WorkingSetSize, counters.PeakWorkingSetSize);
}

std::string Answer(ProbeCall& call) {
  const std::vector<std::string>& arguments = call.arguments;
  int64_t message = 0;
  int64_t result = 0;
  if (arguments.empty() || arguments.size() > 2 || !ParseProbeNumber(arguments[0], &message) ||
      (arguments.size() == 2 && !ParseProbeNumber(arguments[1], &result))) {
    return ProbeError("usage: answer MSG [RESULT]");
  }
  if (arguments.size() == 1) {
    call.record.answers.erase(static_cast<UINT>(message));
  } else {
    call.record.answers[static_cast<UINT>(message)] = static_cast<LRESULT>(result);
  }
  return "ok";
}

std::string Visible(ProbeCall& call) { return IsWindowVisible(call.top_level) ? "1" : "0"; }

std::string WindowRect(ProbeCall& call) {
  RECT rect{};
  GetWindowRect(call.top_level, &rect);
  return FormatProbeRect(rect.left, rect.top, rect.right, rect.bottom);
}

std::string ClientSize(ProbeCall& call) {
  RECT rect{};
  GetClientRect(call.top_level, &rect);
  return std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
}

std::string ViewRect(ProbeCall& call) {
  RECT rect{};
  GetWindowRect(call.view, &rect);
  MapWindowPoints(HWND_DESKTOP, call.top_level, reinterpret_cast<POINT*>(&rect), 2);
  return FormatProbeRect(rect.left, rect.top, rect.right, rect.bottom);
}

std::string Dpi(ProbeCall& call) { return std::to_string(GetDpiForWindow(call.top_level)); }

std::string Focus(ProbeCall& call) {
  HWND focus = GetFocus();
  if (focus != nullptr && focus == call.view) return "view";
  return focus != nullptr && focus == call.top_level ? "window" : "other";
}

std::string Title(ProbeCall& call) {
  wchar_t title[256] = {};
  GetWindowTextW(call.top_level, title, 256);
  return keldan::ToUtf8StrictOrEmpty(title);
}

std::string DarkMode(ProbeCall& call) { return DarkModeHistory(call.top_level); }

std::string Send(ProbeCall& call) {
  const std::vector<std::string>& arguments = call.arguments;
  int64_t values[3] = {};
  if (arguments.size() != 3 || !ParseProbeNumber(arguments[0], &values[0]) ||
      !ParseProbeNumber(arguments[1], &values[1]) || !ParseProbeNumber(arguments[2], &values[2])) {
    return ProbeError("usage: send MSG WPARAM LPARAM");
  }
  LRESULT result = SendMessageW(call.top_level, static_cast<UINT>(values[0]),
                                static_cast<WPARAM>(values[1]), static_cast<LPARAM>(values[2]));
  return std::to_string(static_cast<long long>(result));
}

// The probe's commands, with their replies. Arguments follow the command,
// separated by blanks.
constexpr ProbeCommand kProbeCommands[] = {
    // Registrar names looked up, in order, joined by ",".
    {"registrations", false, &Registrations},
    // How often the system fonts were reloaded.
    {"font-reloads", false, &FontReloads},
    // How many frames were presented (re-presents included).
    {"frames", false, &Frames},
    // "libraries-mapped=N engine-created=N application-loaded=N
    // view-created=N application-started=N first-frame=N": when the engine's start-up reached
    // each mark, as QueryPerformanceCounter values (one clock for every process
    // of the machine), -1 for a mark not reached. Libraries mapped is when this
    // library was started; first frame is when the first frame was presented.
    {"startup-marks", false, &StartupMarks},
    // "processes=N stdout=S stderr=S": how many processes share the process's
    // console (0 without one), and for each C standard stream "console" when it
    // writes to a console, else "other".
    {"console", false, &Console},
    // The process's working set "current peak", in bytes.
    {"memory", false, &Memory},
    // "answer MSG [RESULT]": from now on the engine answers the top-level
    // message MSG with RESULT ("ok"); without RESULT it stops answering it. The
    // application's own close request ends an answer to WM_CLOSE.
    {"answer", false, &Answer},
    // "1" when the top-level window is visible, else "0".
    {"visible", true, &Visible},
    // The top-level window's rectangle "left top right bottom".
    {"window-rect", true, &WindowRect},
    // The top-level window's client size "width height".
    {"client-size", true, &ClientSize},
    // The view's rectangle in the top-level window's client area.
    {"view-rect", true, &ViewRect},
    // The top-level window's DPI.
    {"dpi", true, &Dpi},
    // "view", "window" or "other": which window has the focus.
    {"focus", true, &Focus},
    // The top-level window's title.
    {"title", true, &Title},
    // The dark-mode title-bar values the host set on the top-level window, in
    // order, joined by ",": "1" dark, "0" light; empty when it set none.
    {"dark-mode", true, &DarkMode},
    // "send MSG WPARAM LPARAM": sends the message to the top-level window and
    // gives its result.
    {"send", true, &Send},
};

class ProbeService : public EngineInstruments {
 public:
  explicit ProbeService(Engine& engine) : engine_(engine) {}

  void StartupStepDone(StartupStep step) override {
    record_.marks[MarkOfStep(step)] = CounterNow();
  }
  void RegistrarLookedUp(const std::string& name) override { record_.lookups.push_back(name); }
  void FontsReloaded() override { ++record_.font_reloads; }
  void FramePresented() override {
    if (record_.frames++ == 0) record_.marks[kFirstFrame] = CounterNow();
  }
  void CloseRequested() override {
    // The application wants the window gone: an answer that holds WM_CLOSE
    // back would keep it open for ever.
    record_.answers.erase(WM_CLOSE);
  }

  bool AnswerTopLevelMessage(UINT message, LRESULT* result) override {
    auto it = record_.answers.find(message);
    if (it == record_.answers.end()) return false;
    *result = it->second;
    return true;
  }

  bool AnswerOwnChannel(const std::string& channel, const std::vector<uint8_t>& request,
                        std::string* reply) override {
    if (channel != kProbeChannel) return false;
    *reply = Run(ParseProbeRequest(std::string(request.begin(), request.end())));
    return true;
  }

 private:
  std::string Run(const ProbeRequest& request) {
    for (const ProbeCommand& command : kProbeCommands) {
      if (request.command != command.name) continue;
      ProbeCall call{record_, request.arguments, nullptr, nullptr};
      if (command.needs_window) {
        View* view = engine_.view();
        call.top_level = view != nullptr ? view->TopLevel() : nullptr;
        if (call.top_level == nullptr) return ProbeError("the view is in no window");
        call.view = view->hwnd();
      }
      return command.handler(call);
    }
    return ProbeError("unknown command \"" + request.command + "\"");
  }

  Engine& engine_;
  ProbeRecord record_;
};

}  // namespace

std::unique_ptr<EngineInstruments> CreateEngineInstruments(Engine& engine) {
  return std::make_unique<ProbeService>(engine);
}

}  // namespace keldan::embedding
