// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Formats log messages whose format texts are of the kind the program writes
// and whose %s and %c arguments are any bytes (controls, broken UTF-8, long
// texts). Neither the message nor the debugger line may hold a raw control
// character (C0, DEL, or a C1 control in its UTF-8 form), and neither may pass
// its cut (510 and 1,022 characters). A violation aborts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/firebase_sdk/src/log_format.h"

namespace {

using firebase::kDebuggerBufferSize;
using firebase::kLogBufferSize;

void Format(char (&buffer)[kLogBufferSize], const char* format, ...) {
  va_list args;
  va_start(args, format);
  firebase::FormatLogText(buffer, format, args);
  va_end(args);
}

// Where the first raw control character of text is; -1 when there is none.
long FirstControl(const char* text) {
  const size_t length = std::strlen(text);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return static_cast<long>(i);
    if (c == 0xC2 && i + 1 < length) {
      const unsigned char next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return static_cast<long>(i);
    }
  }
  return -1;
}

void Check(const char* what, const char* text, size_t cut) {
  const size_t length = std::strlen(text);
  if (length > cut) {
    std::fprintf(stderr, "%s holds %zu characters, past its cut at %zu\n", what, length, cut);
    std::abort();
  }
  const long control = FirstControl(text);
  if (control >= 0) {
    std::fprintf(stderr, "%s holds a raw control character at %ld\n", what, control);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int shape = input.ConsumeIntegralInRange(0, 11);
  const int width = input.ConsumeIntegralInRange(-600, 600);
  const int number = input.ConsumeIntegral<int>();
  const char c1 = input.ConsumeIntegral<char>();
  const char c2 = input.ConsumeIntegral<char>();
  const std::string a = input.ConsumeRandomLengthString(2048);
  const std::string b = input.ConsumeRandomLengthString(2048);
  const std::string c = input.ConsumeRemainingBytesAsString();
  const std::string long_format = std::string(500, 'x') + "%s%s";

  char message[kLogBufferSize];
  switch (shape) {
    case 0:
      Format(message, "%s", a.c_str());
      break;
    case 1:
      Format(message, "%s%s%s", a.c_str(), b.c_str(), c.c_str());
      break;
    case 2:
      Format(message, "Unable to open '%s' for reading.", a.c_str());
      break;
    case 3:
      Format(message, "%c%c%s%c", c1, c2, a.c_str(), c1);
      break;
    case 4:
      Format(message, "%*s|%-*s", width, a.c_str(), -width, b.c_str());
      break;
    case 5:
      Format(message, "%.*s%s", width, a.c_str(), b.c_str());
      break;
    case 6:
      Format(message, "%d %s %u %c %x %s", number, a.c_str(), static_cast<unsigned>(number), c1,
             static_cast<unsigned>(width), b.c_str());
      break;
    case 7:
      Format(message, "%s%c%s", a.c_str(), c1, b.c_str());
      break;
    case 8:
      Format(message, "%20s%-20s%5c", a.c_str(), b.c_str(), c2);
      break;
    case 9:
      Format(message, "%.3s%.1s%s", a.c_str(), b.c_str(), c.c_str());
      break;
    case 10:
      Format(message, long_format.c_str(), a.c_str(), b.c_str());
      break;
    default:
      Format(message, "App %s: '%s' (%s) failed: %s", a.c_str(), b.c_str(), c.c_str(), a.c_str());
      break;
  }
  Check("message", message, kLogBufferSize - 2);
  for (int level = firebase::kLogLevelVerbose; level <= firebase::kLogLevelAssert; ++level) {
    char line[kDebuggerBufferSize];
    firebase::FormatDebuggerLine(line, static_cast<firebase::LogLevel>(level), message);
    Check("debugger line", line, kDebuggerBufferSize - 2);
  }
  return 0;
}
