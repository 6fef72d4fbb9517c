#include <windows.h>

#include "platform/firebase_sdk/src/debug_output.h"

namespace firebase {

void WriteDebuggerOutput(const char* text) { OutputDebugStringA(text); }

}  // namespace firebase
