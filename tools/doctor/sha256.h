// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// SHA-256 (FIPS 180-4), for checking the files of an install against the
// digests its bill of materials lists. Pure code.
#ifndef TOOLS_DOCTOR_SHA256_H_
#define TOOLS_DOCTOR_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace keldan::doctor {

class Sha256 {
 public:
  Sha256();

  // Adds bytes to the message; any number of calls, of any sizes.
  void Update(const void* bytes, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }

  // The digest of everything added, as 64 lower-case hex digits. Ends the
  // hash: call nothing else afterwards.
  std::string HexDigest();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_ = {};
  size_t block_used_ = 0;
  uint64_t length_ = 0;  // bytes added
};

// The digest of bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_SHA256_H_
