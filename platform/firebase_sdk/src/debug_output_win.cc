#include <windows.h>

#include "debug_output.h"

namespace firebase {

void WriteDebuggerOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace firebase
