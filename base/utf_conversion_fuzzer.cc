// Feeds arbitrary bytes to the strict conversion both ways: it must never
// crash, and whatever it accepts must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utf_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::u16string utf16;
  std::string error;
  if (keldan::ConvertStrict(bytes, &utf16, &error)) {
    std::string back;
    if (!keldan::ConvertStrict(utf16, &back, nullptr) || back != bytes) std::abort();
  } else if (!utf16.empty() || error.empty()) {
    std::abort();
  }
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  std::string utf8;
  if (keldan::ConvertStrict(units, &utf8, &error)) {
    std::u16string back;
    if (!keldan::ConvertStrict(utf8, &back, nullptr) || back != units) std::abort();
  }
  return 0;
}
