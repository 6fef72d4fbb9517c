// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary bytes to the probe request parser and the number reader,
// which take text from the application side.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/flutter_windows/testing/probe_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  keldan::embedding::ProbeRequest request = keldan::embedding::ParseProbeRequest(text);
  int64_t value = 0;
  keldan::embedding::ParseProbeNumber(request.command, &value);
  for (const std::string& argument : request.arguments) {
    keldan::embedding::ParseProbeNumber(argument, &value);
  }
  keldan::embedding::ParseProbeNumber(text, &value);
  return 0;
}
