// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Access failures of encodable values carry our own texts, and ordering is
// total and exact so that any decoded value can be a map key.
#include "flutter/encodable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace flutter {
namespace {

// Checks the two promises callers of EncodableValue depend on: a failed access throws a CodecError
// with a fixed text, and comparison gives one consistent order. FailureText turns an access into
// its error text, so failures compare as plain strings. The ordering test runs pairs of a lower
// and a higher value through the operators, then covers equality and custom values of different
// types.
template <typename Access>
std::string FailureText(Access access) {
  try {
    access();
  } catch (const CodecError& error) {
    return error.what();
  }
  return "(no failure)";
}

// Has only operator<, so the equality of custom values checked below must come from ordering
// alone.
struct Point {
  int x;
  friend bool operator<(const Point& a, const Point& b) { return a.x < b.x; }
};

TEST(EncodableValue, WrongAlternativeFailsWithOurTexts) {
  EncodableValue text("a");
  EncodableValue custom{CustomEncodableValue(Point{1})};
  EXPECT_EQ(FailureText([&] { GetAs<bool>(text); }), "bad variant access");
  EXPECT_EQ(FailureText([&] { text.LongValue(); }), "bad variant access");
  EXPECT_EQ(FailureText([&] { GetAs<CustomEncodableValue>(custom).Get<std::string>(); }),
            "Bad any_cast");
  EXPECT_EQ(GetAs<CustomEncodableValue>(custom).Get<Point>().x, 1);
  EXPECT_EQ(GetAs<std::string>(text), "a");
  EXPECT_EQ(EncodableValue(int32_t{-3}).LongValue(), -3);
  // 2 to the power of 40 does not fit in 32 bits, so a narrowing step would show here.
  EXPECT_EQ(EncodableValue(int64_t{1} << 40).LongValue(), int64_t{1} << 40);
}

TEST(EncodableValue, OrderingIsTotalAndExact) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct OrderCase {
    const char* label;
    EncodableValue lower;
    EncodableValue higher;
  } cases[] = {
      {"alternatives order by index", EncodableValue(int32_t{5}), EncodableValue(int64_t{0})},
      {"negative zero before zero", EncodableValue(-0.0), EncodableValue(0.0)},
      {"numbers before NaN", EncodableValue(1e308), EncodableValue(nan)},
      {"shorter list first", EncodableValue(EncodableList{}),
       EncodableValue(EncodableList{EncodableValue()})},
      {"map by entries", EncodableValue(EncodableMap{{EncodableValue(1), EncodableValue(1)}}),
       EncodableValue(EncodableMap{{EncodableValue(1), EncodableValue(2)}})},
      {"custom by held value", EncodableValue(CustomEncodableValue(Point{1})),
       EncodableValue(CustomEncodableValue(Point{2}))},
      {"float list by total order", EncodableValue(std::vector<float>{-0.0f}),
       EncodableValue(std::vector<float>{0.0f})},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_LT(c.lower, c.higher);
    // Checked in both directions, since an inconsistent order could report each value as below the
    // other.
    EXPECT_FALSE(c.higher < c.lower);
    EXPECT_NE(c.lower, c.higher);
  }
  EXPECT_EQ(EncodableValue(nan), EncodableValue(nan));
  EXPECT_EQ(EncodableValue(CustomEncodableValue(Point{4})),
            EncodableValue(CustomEncodableValue(Point{4})));
  EncodableValue int_key(CustomEncodableValue(7));
  EncodableValue point_key(CustomEncodableValue(Point{7}));
  EXPECT_NE(int_key, point_key);
  // Both hold 7 but in different types, and which type comes first is unspecified. The test
  // therefore asks only that exactly one direction holds.
  EXPECT_TRUE((int_key < point_key) != (point_key < int_key));
}

}  // namespace
}  // namespace flutter
