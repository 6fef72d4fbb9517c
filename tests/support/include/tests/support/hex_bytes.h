// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Test helper: bytes written as hex pairs, optionally separated by spaces,
// e.g. "0C 01 00". A malformed table entry fails the test that uses it.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_HEX_BYTES_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_HEX_BYTES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/hex.h"

namespace keldan {
namespace test {

inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  if (!DecodeHex(text, &bytes)) ADD_FAILURE() << "not hex digit pairs: \"" << text << "\"";
  return bytes;
}

}  // namespace test
}  // namespace keldan

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_HEX_BYTES_H_
