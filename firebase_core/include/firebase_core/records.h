// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's two records, and the one description of their fields: wire
// position, member, names, required or not. The codec's reader and writer,
// equality and ordering, the doctor and the record tests all read the fields
// from RecordFields; nothing else lists them. Pure code.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_RECORDS_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_RECORDS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// The Firebase options of one app. The first four fields are required; an
// absent optional field is distinct from an empty text.
struct CoreFirebaseOptions {
  std::string api_key;
  std::string app_id;
  std::string messaging_sender_id;
  std::string project_id;
  std::optional<std::string> option_4;  // accepted and not used
  std::optional<std::string> database_url;
  std::optional<std::string> storage_bucket;
  std::optional<std::string> option_7;  // accepted and not used
  std::optional<std::string> tracking_id;
  std::optional<std::string> option_9;  // options 9 to 13: accepted and not used
  std::optional<std::string> option_10;
  std::optional<std::string> option_11;
  std::optional<std::string> option_12;
  std::optional<std::string> option_13;

  // Field by field, in the order of RecordFields (ThreeWayCompare below).
  friend bool operator==(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b);
  friend bool operator<(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b);
  friend bool operator!=(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b) {
    return !(a == b);
  }
};

// The description of one live Firebase app. It holds its options record by
// value: a copy of the response copies the record.
struct CoreInitializeResponse {
  std::string name;
  CoreFirebaseOptions options;
  std::optional<bool> app_flag;  // the native side always sends it absent
  flutter::EncodableMap extras;  // the native side always sends it empty

  friend bool operator==(const CoreInitializeResponse& a, const CoreInitializeResponse& b);
  friend bool operator<(const CoreInitializeResponse& a, const CoreInitializeResponse& b);
  friend bool operator!=(const CoreInitializeResponse& a, const CoreInitializeResponse& b) {
    return !(a == b);
  }
};

// Three-way comparisons of records, field by field in the order of
// RecordFields, each field compared once (an absent optional field before a
// present one): negative, zero or positive as a orders before, alike or after
// b. A response's extras may hold responses, so comparing in both directions
// with < at every level would take time exponential in their nesting; this
// takes time linear in the records' size. The custom values that carry the
// records order by it too.
int ThreeWayCompare(const CoreFirebaseOptions& a, const CoreFirebaseOptions& b);
int ThreeWayCompare(const CoreInitializeResponse& a, const CoreInitializeResponse& b);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename MemberPointer>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
  using RecordType = Record;
  using ValueType = Value;
};

// One field of a record: the member kMember. On the wire a record is the list
// of its fields' values in the order of its RecordFields; an optional member
// travels as null when absent, every other member is required (never null).
template <auto kMember>
struct RecordField {
  using Record = typename MemberOf<decltype(kMember)>::RecordType;
  using Value = typename MemberOf<decltype(kMember)>::ValueType;
  static constexpr Value Record::*kMemberPointer = kMember;
  static constexpr bool kRequired = !IsOptional<Value>::value;

  // The field of record (const when record is).
  template <typename R>
  static constexpr auto& Of(R& record) {
    return record.*kMember;
  }

  const char* name;      // the record's own field name ("api_key")
  const char* readable;  // the name in messages and readable output ("apiKey")
  // False for a field that the native side accepts and never uses (and, in a
  // record it builds, leaves absent or empty).
  bool used;
};

template <typename Record>
struct RecordFields;

template <>
struct RecordFields<CoreFirebaseOptions> {
  static constexpr const char* kTypeName = "CoreFirebaseOptions";
  static constexpr auto kFields = std::make_tuple(
      RecordField<&CoreFirebaseOptions::api_key>{"api_key", "apiKey", true},
      RecordField<&CoreFirebaseOptions::app_id>{"app_id", "appId", true},
      RecordField<&CoreFirebaseOptions::messaging_sender_id>{"messaging_sender_id",
                                                             "messagingSenderId", true},
      RecordField<&CoreFirebaseOptions::project_id>{"project_id", "projectId", true},
      RecordField<&CoreFirebaseOptions::option_4>{"option_4", "option_4", false},
      RecordField<&CoreFirebaseOptions::database_url>{"database_url", "databaseUrl", true},
      RecordField<&CoreFirebaseOptions::storage_bucket>{"storage_bucket", "storageBucket", true},
      RecordField<&CoreFirebaseOptions::option_7>{"option_7", "option_7", false},
      RecordField<&CoreFirebaseOptions::tracking_id>{"tracking_id", "trackingId", true},
      RecordField<&CoreFirebaseOptions::option_9>{"option_9", "option_9", false},
      RecordField<&CoreFirebaseOptions::option_10>{"option_10", "option_10", false},
      RecordField<&CoreFirebaseOptions::option_11>{"option_11", "option_11", false},
      RecordField<&CoreFirebaseOptions::option_12>{"option_12", "option_12", false},
      RecordField<&CoreFirebaseOptions::option_13>{"option_13", "option_13", false});
};

template <>
struct RecordFields<CoreInitializeResponse> {
  static constexpr const char* kTypeName = "CoreInitializeResponse";
  static constexpr auto kFields =
      std::make_tuple(RecordField<&CoreInitializeResponse::name>{"name", "app", true},
                      RecordField<&CoreInitializeResponse::options>{"options", "options", true},
                      RecordField<&CoreInitializeResponse::app_flag>{"app_flag", "appFlag", false},
                      RecordField<&CoreInitializeResponse::extras>{"extras", "extras", false});
};

// The number of fields in the record's field list.
template <typename Record>
inline constexpr size_t kFieldCount = std::tuple_size_v<decltype(RecordFields<Record>::kFields)>;

// The description of the field at position kPosition.
template <typename Record, size_t kPosition>
constexpr const auto& FieldAt() {
  return std::get<kPosition>(RecordFields<Record>::kFields);
}

// Calls visit(field) with the description of each field, in wire order.
template <typename Record, typename Visit>
constexpr void ForEachField(Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, RecordFields<Record>::kFields);
}

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_RECORDS_H_
