// Test helper: bytes written as hex pairs, optionally separated by spaces,
// e.g. "0C 01 00".
#ifndef FLUTTER_TESTING_HEX_BYTES_H_
#define FLUTTER_TESTING_HEX_BYTES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace codec_testing {

inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

}  // namespace codec_testing

#endif  // FLUTTER_TESTING_HEX_BYTES_H_
