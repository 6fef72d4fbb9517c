// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/store_name.h"

#include "gtest/gtest.h"

namespace firebase {
namespace heartbeat {
namespace {

TEST(StoreName, RemovesTheFourteenCharactersOnly) {
  const struct {
    const char* name;
    const char* sanitised;
  } kCases[] = {
      {".shop.eu", "shopeu"},
      {".a/b", "ab"},
      {".ab", "ab"},
      {".x:y;z=1", "xyz1"},
      {".[DEFAULT]", "[DEFAULT]"},
      {"/\\?%*:|\"<>.,;=", ""},
      {". a (b) {c} [d] 'e' #f & ~g ! @ $ ^ + `", " a (b) {c} [d] 'e' #f & ~g ! @ $ ^ + `"},
      {".caf\xC3\xA9.\xE6\x97\xA5", "caf\xC3\xA9\xE6\x97\xA5"},
      {"", ""},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(SanitizeStoreName(test_case.name), test_case.sanitised);
  }
  // Bytes that are not valid UTF-8, and the zero byte, stay too.
  EXPECT_EQ(SanitizeStoreName(std::string("\xFF.\x80\0z", 5)), std::string("\xFF\x80\0z", 4));
}

TEST(StoreName, FileNameGoesUnderTheFolder) {
  EXPECT_EQ(StoreFileUtf8Path("C:\\Users\\u\\AppData\\Local/firebase-heartbeat", ".shop.eu"),
            "C:\\Users\\u\\AppData\\Local/firebase-heartbeat/heartbeats-shopeu");
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
