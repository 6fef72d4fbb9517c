// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What the first-paint window does before it opens its window. Two programs
// are built from first_paint_window.cc, each with one of the two files that
// define what is here: keldan_first_paint.exe, the bare window, does nothing
// more (bare_window_libraries.cc); keldan_floor.exe first loads the seven
// libraries that keldan.exe loads and initialises COM as keldan.exe's entry
// point does (floor_libraries.cc), which makes it the floor of keldan.exe's
// start-up: a window that costs nothing beyond them.
#ifndef BENCH_FIRST_PAINT_LIBRARIES_H_
#define BENCH_FIRST_PAINT_LIBRARIES_H_

namespace keldan::bench {

// The program's name, for its usage line and its messages.
extern const char kFirstPaintProgram[];

// Does what the program does before its window. True when everything is
// done; false after a line on standard error that names what is missing.
bool PrepareBeforeWindow();

}  // namespace keldan::bench

#endif  // BENCH_FIRST_PAINT_LIBRARIES_H_
