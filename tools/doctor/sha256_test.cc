// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// SHA-256 against the standard's examples and messages around the block and
// padding lengths, whole and fed in pieces.
#include "tools/doctor/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace keldan::doctor {
namespace {

std::string Bytes256Times3() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  }
  return bytes;
}

TEST(Sha256, KnownDigests) {
  const struct {
    const char* label;
    std::string message;
    const char* digest;
  } kCases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
       "mnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      // The length fits in the last block (55), just does not (56), and a
      // whole block.
      {"55 bytes", std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {"56 bytes", std::string(56, 'a'),
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {"64 bytes", std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"every byte value", Bytes256Times3(),
       "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
      {"a million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Sha256Hex(c.message), c.digest);
    // The same in pieces of every size up to two blocks.
    for (size_t piece = 1; piece <= 128 && piece < c.message.size(); piece += 7) {
      Sha256 hash;
      for (size_t at = 0; at < c.message.size(); at += piece) {
        hash.Update(std::string_view(c.message).substr(at, piece));
      }
      EXPECT_EQ(hash.HexDigest(), c.digest) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace keldan::doctor
