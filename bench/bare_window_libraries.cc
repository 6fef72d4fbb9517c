// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// keldan_first_paint.exe, the bare window: nothing is done before the window.
#include "bench/first_paint_libraries.h"

namespace keldan::bench {

const char kFirstPaintProgram[] = "keldan_first_paint";

bool PrepareBeforeWindow() { return true; }

}  // namespace keldan::bench
