// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Watching, for a few tens of microseconds, for something another thread is
// about to do, before the caller sleeps or returns to its message loop. Under
// Wine a sleeping thread's wake takes a round trip to the wine server (or a
// posted message and a pass through the message loop); watching a flag that
// the other thread sets costs neither. Windows build only.
#ifndef BASE_INCLUDE_BASE_BRIEF_WATCH_H_
#define BASE_INCLUDE_BASE_BRIEF_WATCH_H_

#include <windows.h>

#include <cstdint>

#include "base/stopwatch.h"

namespace keldan {

// Asks ready() until it gives true or `micros` have passed, giving the
// processor to other ready threads between the questions; gives ready()'s last
// answer. With one processor it asks once: the other thread cannot run while
// this one watches.
template <typename Ready>
bool WatchBriefly(int64_t micros, Ready&& ready) {
  static const bool several_processors = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS) > 1;
  if (ready()) return true;
  if (!several_processors) return false;
  const Stopwatch watch;
  while (watch.ElapsedMicros() < micros) {
    SwitchToThread();
    if (ready()) return true;
  }
  return false;
}

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_BRIEF_WATCH_H_
