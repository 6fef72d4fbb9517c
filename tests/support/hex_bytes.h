// Test helper: bytes written as hex pairs, optionally separated by spaces,
// e.g. "0C 01 00". A malformed table entry fails the test that uses it.
#ifndef FLUTTER_TESTING_HEX_BYTES_H_
#define FLUTTER_TESTING_HEX_BYTES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hex.h"

namespace codec_testing {

inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  if (!keldan::DecodeHex(text, &bytes)) ADD_FAILURE() << "not hex digit pairs: \"" << text << "\"";
  return bytes;
}

}  // namespace codec_testing

#endif  // FLUTTER_TESTING_HEX_BYTES_H_
