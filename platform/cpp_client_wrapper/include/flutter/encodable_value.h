// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The value exchanged over message channels: null, bool, integers, double,
// string, typed lists, list, map, or a custom object that a codec extension
// knows how to write.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_

#include <any>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace flutter {

// The failure of a value access or of reading a message: a value of the wrong
// kind ("bad variant access"), a custom value holding another type ("Bad
// any_cast"), an element past the end of a list ("invalid vector subscript"),
// or bytes that are not a well-formed message. what() gives the text.
class CodecError : public std::exception {
 public:
  explicit CodecError(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

inline constexpr char kBadVariantAccess[] = "bad variant access";
inline constexpr char kBadAnyCast[] = "Bad any_cast";
inline constexpr char kInvalidSubscript[] = "invalid vector subscript";

class EncodableValue;

namespace internal {
// Finds a type's own ThreeWayCompare by its namespace only: this deleted
// template hides every other function of the name, so that a type convertible
// to an encodable value does not take the encodable value's comparison.
namespace custom_order {
template <typename T>
void ThreeWayCompare(const T&, const T&) = delete;

template <typename T, typename = void>
struct HasThreeWayCompare : std::false_type {};
template <typename T>
struct HasThreeWayCompare<
    T, std::enable_if_t<std::is_same_v<
           decltype(ThreeWayCompare(std::declval<const T&>(), std::declval<const T&>())), int>>>
    : std::true_type {};

template <typename T>
int Compare(const T& a, const T& b) {
  return ThreeWayCompare(a, b);
}
}  // namespace custom_order
}  // namespace internal

using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;

// Any copyable object, carried inside an EncodableValue for a codec extension
// to write. Type checks compare typeid of the held object exactly.
//
// Ordering and equality (needed for map keys and for comparing decoded
// values): values of different held types order by type; values of the same
// type compare with the type's own three-way comparison when it has one (a
// function ThreeWayCompare(const T&, const T&) giving a negative, zero or
// positive int, found in T's namespace), else with its operator< and
// operator== when it has them, and are otherwise equivalent. A type that
// holds encodable values, and so may hold itself, needs the three-way
// comparison: ordering it with operator< in both directions would compare
// what it holds twice at every level of nesting.
class CustomEncodableValue {
 public:
  template <typename T,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, CustomEncodableValue>>>
  explicit CustomEncodableValue(T&& value)
      : value_(std::forward<T>(value)), compare_(&Compare<std::decay_t<T>>) {}

  CustomEncodableValue(const CustomEncodableValue&) = default;
  CustomEncodableValue(CustomEncodableValue&&) = default;
  CustomEncodableValue& operator=(const CustomEncodableValue&) = default;
  CustomEncodableValue& operator=(CustomEncodableValue&&) = default;

  const std::type_info& type() const noexcept { return value_.type(); }

  template <typename T>
  bool Holds() const noexcept {
    return value_.type() == typeid(T);
  }

  // The held object when it is a T, else nullptr.
  template <typename T>
  const T* TryGet() const noexcept {
    return Holds<T>() ? std::any_cast<T>(&value_) : nullptr;
  }

  // The held object when it is a T, else nullptr; the holder may change it or
  // move it out (a copy of this value holds a copy of the object).
  template <typename T>
  T* TryGet() noexcept {
    return Holds<T>() ? std::any_cast<T>(&value_) : nullptr;
  }

  // The held object; throws CodecError("Bad any_cast") when it is not a T.
  template <typename T>
  const T& Get() const {
    const T* held = TryGet<T>();
    if (held == nullptr) throw CodecError(kBadAnyCast);
    return *held;
  }

  const std::any& value() const noexcept { return value_; }

  // Negative, zero or positive as this value orders before, alike or after other.
  int CompareTo(const CustomEncodableValue& other) const;

  friend bool operator<(const CustomEncodableValue& a, const CustomEncodableValue& b) {
    return a.CompareTo(b) < 0;
  }
  friend bool operator==(const CustomEncodableValue& a, const CustomEncodableValue& b) {
    return a.CompareTo(b) == 0;
  }
  friend bool operator!=(const CustomEncodableValue& a, const CustomEncodableValue& b) {
    return !(a == b);
  }

 private:
  // Three-way comparison of two held objects of the same type T.
  using CompareFunction = int (*)(const std::any&, const std::any&);

  template <typename T, typename = void>
  struct HasLess : std::false_type {};
  template <typename T>
  struct HasLess<T, std::void_t<decltype(std::declval<const T&>() < std::declval<const T&>())>>
      : std::true_type {};
  template <typename T, typename = void>
  struct HasEqual : std::false_type {};
  template <typename T>
  struct HasEqual<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
      : std::true_type {};

  template <typename T>
  static int Compare(const std::any& a, const std::any& b) {
    const T& x = *std::any_cast<T>(&a);
    const T& y = *std::any_cast<T>(&b);
    if constexpr (internal::custom_order::HasThreeWayCompare<T>::value) {
      return internal::custom_order::Compare(x, y);
    } else if constexpr (HasLess<T>::value) {
      if (x < y) return -1;
      if (y < x) return 1;
      return 0;
    } else if constexpr (HasEqual<T>::value) {
      return x == y ? 0 : 1;
    } else {
      return 0;
    }
  }

  std::any value_;
  CompareFunction compare_;
};

// The alternatives, in the order of their index.
using EncodableValueVariant =
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                 std::vector<int32_t>, std::vector<int64_t>, std::vector<double>, EncodableList,
                 EncodableMap, CustomEncodableValue, std::vector<float>>;

// One encodable value. std::get, std::get_if and std::holds_alternative work on
// it as on the variant it derives from.
//
// Ordering and equality are total and exact, so that any decoded value can be
// a map key and a round trip can be checked: values of different alternatives
// order by index; doubles and floats compare by IEEE total order (so -0.0 and
// 0.0 differ, and NaN equals a NaN with the same bits); lists and maps compare
// element by element. Every comparison is one three-way comparison per
// element, so its time is linear in the size of the values compared.
class EncodableValue : public EncodableValueVariant {
 public:
  using EncodableValueVariant::EncodableValueVariant;

  EncodableValue() = default;
  // Without this a string literal would pick the bool alternative.
  explicit EncodableValue(const char* text) : EncodableValueVariant(std::string(text)) {}

  EncodableValue(const EncodableValue&) = default;
  EncodableValue(EncodableValue&&) = default;
  EncodableValue& operator=(const EncodableValue&) = default;
  EncodableValue& operator=(EncodableValue&&) = default;

  bool IsNull() const noexcept { return std::holds_alternative<std::monostate>(*this); }

  // The integer held as int32_t or int64_t, widened; throws CodecError("bad
  // variant access") for any other alternative.
  int64_t LongValue() const;

  friend bool operator<(const EncodableValue& a, const EncodableValue& b);
  friend bool operator==(const EncodableValue& a, const EncodableValue& b);
  friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return !(a == b); }
  friend bool operator>(const EncodableValue& a, const EncodableValue& b) { return b < a; }
  friend bool operator<=(const EncodableValue& a, const EncodableValue& b) { return !(b < a); }
  friend bool operator>=(const EncodableValue& a, const EncodableValue& b) { return !(a < b); }
};

// Three-way comparisons in the order above: negative, zero or positive as a
// orders before, alike or after b. Each element is compared once.
int ThreeWayCompare(const EncodableValue& a, const EncodableValue& b);
int ThreeWayCompare(const EncodableList& a, const EncodableList& b);
int ThreeWayCompare(const EncodableMap& a, const EncodableMap& b);

// The alternative T of value; throws CodecError("bad variant access") when the
// value holds another alternative. Unlike std::get, the failure text is ours on
// every platform.
template <typename T>
const T& GetAs(const EncodableValue& value) {
  const T* held = std::get_if<T>(&value);
  if (held == nullptr) throw CodecError(kBadVariantAccess);
  return *held;
}

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENCODABLE_VALUE_H_
