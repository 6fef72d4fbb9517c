// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's records as the lists of values that define them: ToFieldList
// gives the list whose encoding is a record's body, FromFieldList checks a
// list and builds the record from it. The codec writes and reads the records
// without these lists; tests hold it to them, as the oracle of what every
// record's bytes must be and of which bodies it must accept.
#ifndef TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_RECORD_FIELD_LISTS_H_
#define TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_RECORD_FIELD_LISTS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "firebase_core/records.h"
#include "flutter/encodable_value.h"

namespace keldan::test {

namespace field_lists {

using firebase_core_windows::CoreFirebaseOptions;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

inline EncodableValue ToValue(const std::string& text) { return EncodableValue(text); }
inline EncodableValue ToValue(const CoreFirebaseOptions& options) {
  return EncodableValue(CustomEncodableValue(options));
}
inline EncodableValue ToValue(const EncodableMap& map) { return EncodableValue(map); }
inline EncodableValue ToValue(bool flag) { return EncodableValue(flag); }
template <typename T>
EncodableValue ToValue(const std::optional<T>& value) {
  return value ? ToValue(*value) : EncodableValue();
}

// Element index of list; never reads beyond its end.
inline const EncodableValue& At(const EncodableList& list, size_t index) {
  if (index >= list.size()) throw flutter::CodecError(flutter::kInvalidSubscript);
  return list[index];
}

// The value of a required field or of a present optional one, or CodecError
// when the element is of another kind.
inline void Take(const EncodableValue& element, std::string* text) {
  *text = flutter::GetAs<std::string>(element);
}
inline void Take(const EncodableValue& element, CoreFirebaseOptions* options) {
  *options = flutter::GetAs<CustomEncodableValue>(element).Get<CoreFirebaseOptions>();
}
inline void Take(const EncodableValue& element, EncodableMap* map) {
  *map = flutter::GetAs<EncodableMap>(element);
}
inline void Take(const EncodableValue& element, bool* flag) {
  *flag = flutter::GetAs<bool>(element);
}
// Null leaves the field absent.
template <typename T>
void Take(const EncodableValue& element, std::optional<T>* value) {
  if (element.IsNull()) return;
  T taken{};
  Take(element, &taken);
  *value = std::move(taken);
}

// A required field's element checked, or an optional field's element taken.
template <typename Record, size_t kPosition>
void CheckRequired(const EncodableList& list) {
  const auto& field = firebase_core_windows::FieldAt<Record, kPosition>();
  if constexpr (std::decay_t<decltype(field)>::kRequired) {
    typename std::decay_t<decltype(field)>::Value checked{};
    Take(At(list, kPosition), &checked);
  }
}
template <typename Record, size_t kPosition>
void TakeRequired(const EncodableList& list, Record* record) {
  const auto& field = firebase_core_windows::FieldAt<Record, kPosition>();
  if constexpr (std::decay_t<decltype(field)>::kRequired) Take(list[kPosition], &field.Of(*record));
}
template <typename Record, size_t kPosition>
void TakeOptional(const EncodableList& list, Record* record) {
  const auto& field = firebase_core_windows::FieldAt<Record, kPosition>();
  if constexpr (!std::decay_t<decltype(field)>::kRequired) {
    Take(At(list, kPosition), &field.Of(*record));
  }
}

template <typename Record, size_t... kPositions>
Record FromFieldList(const EncodableList& list, std::index_sequence<kPositions...>) {
  constexpr size_t kLast = sizeof...(kPositions) - 1;
  (CheckRequired<Record, kLast - kPositions>(list), ...);
  Record record;
  (TakeRequired<Record, kPositions>(list, &record), ...);
  (TakeOptional<Record, kPositions>(list, &record), ...);
  return record;
}

}  // namespace field_lists

// The record's field list: each field's value in wire order, an absent
// optional field giving null and the options inside a response a custom value.
template <typename Record>
flutter::EncodableList ToFieldList(const Record& record) {
  flutter::EncodableList list;
  firebase_core_windows::ForEachField<Record>(
      [&](const auto& field) { list.push_back(field_lists::ToValue(field.Of(record))); });
  return list;
}

// The record held by a field list. The required fields are all checked, the
// last first, before any is taken; then each optional field in turn is null
// (absent) or of its kind. Throws flutter::CodecError with "bad variant
// access" when an element has the wrong kind, "Bad any_cast" when a custom
// value holds another record, and "invalid vector subscript" when the list is
// too short. Elements after the record's fields are ignored.
template <typename Record>
Record FromFieldList(const flutter::EncodableList& list) {
  return field_lists::FromFieldList<Record>(
      list, std::make_index_sequence<firebase_core_windows::kFieldCount<Record>>());
}

}  // namespace keldan::test

#endif  // TESTS_SUPPORT_INCLUDE_TESTS_SUPPORT_RECORD_FIELD_LISTS_H_
