// The debugger's output channel (one string per call, no line end added).
#ifndef FIREBASE_SRC_DEBUG_OUTPUT_H_
#define FIREBASE_SRC_DEBUG_OUTPUT_H_

namespace firebase {

void WriteDebuggerOutput(const char* text);

}  // namespace firebase

#endif  // FIREBASE_SRC_DEBUG_OUTPUT_H_
