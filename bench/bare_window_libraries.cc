// keldan_first_paint.exe, the bare window: nothing is loaded before the window.
#include "first_paint_libraries.h"

namespace keldan_bench {

const char kFirstPaintProgram[] = "keldan_first_paint";

bool LoadLibrariesFirst() { return true; }

}  // namespace keldan_bench
