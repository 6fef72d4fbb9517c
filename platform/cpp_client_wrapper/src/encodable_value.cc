// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Ordering and equality of encodable values.
#include "flutter/encodable_value.h"

#include <cstring>
#include <typeindex>

namespace flutter {

namespace {

// Maps a double's bits to an unsigned key whose order is IEEE total order:
// negatives below positives, -0.0 below 0.0, NaNs at both ends by sign.
uint64_t TotalOrderKey(double value) {
  uint64_t bits;
  // Copying the bytes reads the representation without breaking the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  // Negatives have all bits flipped, which reverses their order and clears the top bit; the others
  // get the top bit set. So -0.0 becomes 0x7FFFFFFFFFFFFFFF, just below 0.0 at 0x8000000000000000.
  return (bits >> 63) ? ~bits : (bits | (uint64_t{1} << 63));
}

// The same mapping in 32 bits: 1.0f, 0x3F800000, becomes 0xBF800000, and -1.0f, 0xBF800000,
// becomes 0x407FFFFF.
uint32_t TotalOrderKey(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 31) ? ~bits : (bits | (uint32_t{1} << 31));
}

template <typename T>
int CompareScalars(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Chosen over the template for doubles. With a plain < a NaN would tie with every number, which
// breaks the strict ordering that map keys need.
int CompareScalars(const double& a, const double& b) {
  return CompareScalars(TotalOrderKey(a), TotalOrderKey(b));
}

int CompareScalars(const float& a, const float& b) {
  return CompareScalars(TotalOrderKey(a), TotalOrderKey(b));
}

int CompareScalars(const std::string& a, const std::string& b) {
  int order = a.compare(b);
  return (order > 0) - (order < 0);
}

// Lets CompareSequences recurse into the elements of a list.
int CompareScalars(const EncodableValue& a, const EncodableValue& b) {
  return ThreeWayCompare(a, b);
}

// The first difference decides, and a sequence that is a prefix of the other comes first: {1, 9}
// is below {2}, and {1} is below {1, 0}.
template <typename Sequence>
int CompareSequences(const Sequence& a, const Sequence& b) {
  auto x = a.begin();
  auto y = b.begin();
  for (; x != a.end() && y != b.end(); ++x, ++y) {
    if (int order = CompareScalars(*x, *y)) return order;
  }
  if (x == a.end()) return y == b.end() ? 0 : -1;
  return 1;
}

}  // namespace

int ThreeWayCompare(const EncodableMap& a, const EncodableMap& b) {
  auto x = a.begin();
  auto y = b.begin();
  for (; x != a.end() && y != b.end(); ++x, ++y) {
    // The key decides before the value, entry by entry.
    if (int order = ThreeWayCompare(x->first, y->first)) return order;
    if (int order = ThreeWayCompare(x->second, y->second)) return order;
  }
  if (x == a.end()) return y == b.end() ? 0 : -1;
  return 1;
}

int ThreeWayCompare(const EncodableList& a, const EncodableList& b) {
  return CompareSequences(a, b);
}

int ThreeWayCompare(const EncodableValue& a, const EncodableValue& b) {
  // Different alternatives are ordered by position whatever they hold, so an int32 1 and an int64
  // 1 are distinct keys. Past this line both sides hold the same alternative, which every std::get
  // below relies on.
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  // The case numbers are positions in the variant's list of alternatives and must change along
  // with it; a mismatch makes std::get throw.
  switch (a.index()) {
    case 0:
      return 0;
    case 1:
      return CompareScalars(std::get<bool>(a), std::get<bool>(b));
    case 2:
      return CompareScalars(std::get<int32_t>(a), std::get<int32_t>(b));
    case 3:
      return CompareScalars(std::get<int64_t>(a), std::get<int64_t>(b));
    case 4:
      return CompareScalars(std::get<double>(a), std::get<double>(b));
    case 5:
      return CompareScalars(std::get<std::string>(a), std::get<std::string>(b));
    case 6:
      return CompareSequences(std::get<std::vector<uint8_t>>(a), std::get<std::vector<uint8_t>>(b));
    case 7:
      return CompareSequences(std::get<std::vector<int32_t>>(a), std::get<std::vector<int32_t>>(b));
    case 8:
      return CompareSequences(std::get<std::vector<int64_t>>(a), std::get<std::vector<int64_t>>(b));
    case 9:
      return CompareSequences(std::get<std::vector<double>>(a), std::get<std::vector<double>>(b));
    case 10:
      return ThreeWayCompare(std::get<EncodableList>(a), std::get<EncodableList>(b));
    case 11:
      return ThreeWayCompare(std::get<EncodableMap>(a), std::get<EncodableMap>(b));
    case 12:
      return std::get<CustomEncodableValue>(a).CompareTo(std::get<CustomEncodableValue>(b));
    case 13:
      return CompareSequences(std::get<std::vector<float>>(a), std::get<std::vector<float>>(b));
    default:
      return 0;  // valueless after a failed assignment: all alike
  }
}

int CustomEncodableValue::CompareTo(const CustomEncodableValue& other) const {
  // Values of different held types are ordered by type alone. That order holds within a run but
  // may differ between runs, so it must not be stored.
  if (type() != other.type()) {
    return std::type_index(type()) < std::type_index(other.type()) ? -1 : 1;
  }
  return compare_(value_, other.value_);
}

bool operator<(const EncodableValue& a, const EncodableValue& b) {
  return ThreeWayCompare(a, b) < 0;
}

// Built on the same comparison as <, so a NaN equals itself and -0.0 differs from 0.0.
bool operator==(const EncodableValue& a, const EncodableValue& b) {
  return ThreeWayCompare(a, b) == 0;
}

int64_t EncodableValue::LongValue() const {
  // An int32 is widened; any other alternative but int64 fails in GetAs.
  if (const auto* small = std::get_if<int32_t>(this)) return *small;
  return GetAs<int64_t>(*this);
}

}  // namespace flutter
