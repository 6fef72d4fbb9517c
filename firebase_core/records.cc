// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Equality and ordering of the bridge's records: one three-way comparison,
// field by field.
#include "firebase_core/records.h"

#include <optional>
#include <string>

namespace firebase_core_windows {
namespace {

// Both record types go through CompareRecords, which walks their fields and picks the CompareField
// overload that fits each field's type; the first field that differs decides. A nested options
// record or an encodable map goes back to its own ThreeWayCompare, so nesting follows the same
// path. The operators test just the sign of the result, so equality and order cannot disagree.
int CompareField(const std::string& a, const std::string& b) {
  int order = a.compare(b);
  return (order > 0) - (order < 0);
}

int CompareField(bool a, bool b) { return static_cast<int>(a) - static_cast<int>(b); }

int CompareField(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return ThreeWayCompare(a, b);
}

int CompareField(const flutter::EncodableMap& a, const flutter::EncodableMap& b) {
  return flutter::ThreeWayCompare(a, b);
}

// Stays below the other overloads: for a T such as std::string or bool, the call inside finds only
// what is declared above it.
template <typename T>
int CompareField(const std::optional<T>& a, const std::optional<T>& b) {
  // An absent value sorts before a present one, even before an empty string or false.
  if (a.has_value() != b.has_value()) return a.has_value() ? 1 : -1;
  return a.has_value() ? CompareField(*a, *b) : 0;
}

template <typename Record>
int CompareRecords(const Record& a, const Record& b) {
  int order = 0;
  // The walk has no early exit, so the test for 0 keeps a later field from overwriting the first
  // difference.
  ForEachField<Record>([&](const auto& field) {
    if (order == 0) order = CompareField(field.Of(a), field.Of(b));
  });
  return order;
}

}  // namespace

int ThreeWayCompare(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return CompareRecords(a, b);
}

int ThreeWayCompare(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return CompareRecords(a, b);
}

bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return ThreeWayCompare(a, b) == 0;
}

bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
  return ThreeWayCompare(a, b) < 0;
}

bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return ThreeWayCompare(a, b) == 0;
}

bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
  return ThreeWayCompare(a, b) < 0;
}

}  // namespace firebase_core_windows
