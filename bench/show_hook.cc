// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A window procedure hook that the launch timer installs for every thread of the
// desktop. In each process it runs in, it watches the messages sent to windows
// and, the first time a top-level window of the class named in the shared block
// is being created, starts to show and is shown, posts the times to the launch
// timer's thread.
#include <windows.h>

#include <cwchar>

#include "base/scoped_handle.h"
#include "base/stopwatch.h"
#include "bench/show_hook.h"

namespace {

using keldan::bench::ShowHookShared;

// Read once per process, on the first hooked message after the timer set up
// the shared block; null when there is none.
const ShowHookShared* SharedBlock() {
  static const ShowHookShared* shared = [] {
    // The view keeps the block alive once the mapping's handle is closed.
    const keldan::ScopedHandle mapping(
        OpenFileMappingW(FILE_MAP_READ, FALSE, keldan::bench::kShowHookMappingName));
    if (!mapping.valid()) return static_cast<const ShowHookShared*>(nullptr);
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(ShowHookShared));
    return static_cast<const ShowHookShared*>(view);
  }();
  return shared;
}

bool IsReportedWindow(const ShowHookShared& shared, HWND window) {
  if (GetAncestor(window, GA_PARENT) != GetDesktopWindow()) return false;
  wchar_t window_class[keldan::bench::kClassNameCapacity];
  return GetClassNameW(window, window_class, keldan::bench::kClassNameCapacity) > 0 &&
         wcscmp(window_class, shared.window_class) == 0;
}

void Report(UINT message, HWND window, bool* reported) {
  const int64_t now = keldan::CounterNow();
  const ShowHookShared* shared = SharedBlock();
  if (*reported || shared == nullptr || !IsReportedWindow(*shared, window)) return;
  *reported = true;
  PostThreadMessageW(shared->timer_thread_id, message, GetCurrentProcessId(),
                     static_cast<LPARAM>(now));
}

bool creating_reported = false;
bool showing_reported = false;
bool shown_reported = false;

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    KeldanShowHookProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (call->message == WM_NCCREATE && !creating_reported) {
      Report(keldan::bench::kCreatingMessage, call->hwnd, &creating_reported);
    } else if (call->message == WM_SHOWWINDOW && call->wParam != 0 && !showing_reported) {
      Report(keldan::bench::kShowingMessage, call->hwnd, &showing_reported);
    } else if (call->message == WM_WINDOWPOSCHANGED && !shown_reported &&
               (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_SHOWWINDOW) != 0) {
      Report(keldan::bench::kShownMessage, call->hwnd, &shown_reported);
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
