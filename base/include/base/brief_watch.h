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

namespace keldan {

// Time since construction, from the performance counter.
class Stopwatch {
 public:
  Stopwatch() { QueryPerformanceCounter(&start_); }

  int64_t ElapsedMicros() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (now.QuadPart - start_.QuadPart) * 1000000 / TicksPerSecond();
  }

 private:
  static int64_t TicksPerSecond() {
    static const int64_t ticks = [] {
      LARGE_INTEGER frequency;
      return QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0
                 ? static_cast<int64_t>(frequency.QuadPart)
                 : int64_t{1000000};
    }();
    return ticks;
  }

  LARGE_INTEGER start_;
};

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
