// Feeds arbitrary bytes to the probe request parser and the number reader,
// which take text from the application side.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "probe_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  embedding::ProbeRequest request = embedding::ParseProbeRequest(text);
  int64_t value = 0;
  embedding::ParseProbeNumber(request.command, &value);
  for (const std::string& argument : request.arguments) {
    embedding::ParseProbeNumber(argument, &value);
  }
  embedding::ParseProbeNumber(text, &value);
  return 0;
}
