// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What the launch timer and its window hook share: the name and layout of the
// small named memory block through which the hook, loaded into the timed
// program by Wine or Windows, learns whom to tell, and the message it posts.
#ifndef BENCH_SHOW_HOOK_H_
#define BENCH_SHOW_HOOK_H_

#include <windows.h>

namespace keldan::bench {

// One launch timer runs at a time on a desktop, so the name is fixed.
constexpr wchar_t kShowHookMappingName[] = L"Local\\KeldanLaunchTimerShowHook";
constexpr size_t kClassNameCapacity = 256;

struct ShowHookShared {
  DWORD timer_thread_id;                     // receives the messages below
  wchar_t window_class[kClassNameCapacity];  // the top-level window class to report
};

// Posted to the timer's thread, once each per process, for the first top-level
// window of the class: kCreatingMessage when its creation begins (WM_NCCREATE),
// kShowingMessage when ShowWindow starts to show it (WM_SHOWWINDOW),
// kShownMessage when it is visible and placed on the display
// (WM_WINDOWPOSCHANGED with SWP_SHOWWINDOW; under Wine the X window is mapped
// by then). wParam is the process id of the window's owner, lParam the
// QueryPerformanceCounter value taken in that process (one clock for all
// processes of the machine).
constexpr UINT kShowingMessage = WM_APP + 1;
constexpr UINT kShownMessage = WM_APP + 2;
constexpr UINT kCreatingMessage = WM_APP + 3;

}  // namespace keldan::bench

#endif  // BENCH_SHOW_HOOK_H_
