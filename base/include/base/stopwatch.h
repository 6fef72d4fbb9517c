// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Time from the performance counter: one clock for every process of the
// machine, so that marks taken in one process can be set against those taken
// in another. The one home of the counter's arithmetic for the engine, the
// applications and the benchmark programs. Windows build only.
#ifndef BASE_INCLUDE_BASE_STOPWATCH_H_
#define BASE_INCLUDE_BASE_STOPWATCH_H_

#include <windows.h>

#include <cstdint>

namespace keldan {

// The counter's value now.
inline int64_t CounterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// The counter's ticks per second (a million if the system does not say).
inline int64_t CounterTicksPerSecond() {
  static const int64_t ticks = [] {
    LARGE_INTEGER frequency;
    return QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0
               ? static_cast<int64_t>(frequency.QuadPart)
               : int64_t{1000000};
  }();
  return ticks;
}

// The microseconds from the counter value `from` to the value `to`.
inline int64_t CounterMicros(int64_t from, int64_t to) {
  return (to - from) * 1000000 / CounterTicksPerSecond();
}

// Time since construction.
class Stopwatch {
 public:
  Stopwatch() : start_(CounterNow()) {}

  // The counter's value at construction.
  int64_t start() const { return start_; }
  int64_t ElapsedMicros() const { return CounterMicros(start_, CounterNow()); }

 private:
  int64_t start_;
};

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_STOPWATCH_H_
