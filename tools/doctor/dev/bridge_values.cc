// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/dev/bridge_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <vector>

namespace keldan::doctor {
namespace {

using firebase_core_windows::CoreFirebaseOptions;
using firebase_core_windows::CoreInitializeResponse;
using firebase_core_windows::ForEachField;
using firebase_core_windows::RecordFields;
using flutter::CustomEncodableValue;
using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Calls the visitor's member for the kind of value and gives what it gives:
// Null(), Bool(b), Integer(int64_t), Double(d), Text(s), Numbers(kind, list)
// for the typed lists (kind "uint8", "int32", "int64", "float64", "float32"),
// List(list), Map(map), RecordValue(options or response), and Unknown() for a
// custom value that holds neither record.
template <typename Visitor>
auto VisitValue(const EncodableValue& value, Visitor& visitor) {
  // The return type is deduced from all these returns, so a visitor's members must all return one
  // type: std::string for TextOfValue, Json for JsonOfValue. A member that returned something else
  // would not compile.
  if (value.IsNull()) return visitor.Null();
  if (const auto* flag = std::get_if<bool>(&value)) return visitor.Bool(*flag);
  // Both integer widths end in Integer as int64_t, so neither the text nor the JSON of a single
  // number tells which width was on the wire. Only the typed lists carry their kind along.
  if (const auto* number = std::get_if<int32_t>(&value)) return visitor.Integer(*number);
  if (const auto* number = std::get_if<int64_t>(&value)) return visitor.Integer(*number);
  if (const auto* number = std::get_if<double>(&value)) return visitor.Double(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return visitor.Text(*text);
  if (const auto* list = std::get_if<std::vector<uint8_t>>(&value)) {
    return visitor.Numbers("uint8", *list);
  }
  if (const auto* list = std::get_if<std::vector<int32_t>>(&value)) {
    return visitor.Numbers("int32", *list);
  }
  if (const auto* list = std::get_if<std::vector<int64_t>>(&value)) {
    return visitor.Numbers("int64", *list);
  }
  if (const auto* list = std::get_if<std::vector<double>>(&value)) {
    return visitor.Numbers("float64", *list);
  }
  if (const auto* list = std::get_if<std::vector<float>>(&value)) {
    return visitor.Numbers("float32", *list);
  }
  if (const auto* list = std::get_if<EncodableList>(&value)) return visitor.List(*list);
  if (const auto* map = std::get_if<EncodableMap>(&value)) return visitor.Map(*map);
  // A custom value is opaque to the variant, so the record type inside has to be asked for. TryGet
  // gives a pointer that is null when another type is held, and the visitor's RecordValue is then
  // chosen by the pointer's type.
  if (const auto* custom = std::get_if<CustomEncodableValue>(&value)) {
    if (const auto* options = custom->TryGet<CoreFirebaseOptions>()) {
      return visitor.RecordValue(*options);
    }
    if (const auto* response = custom->TryGet<CoreInitializeResponse>()) {
      return visitor.RecordValue(*response);
    }
  }
  return visitor.Unknown();
}

// 17 significant digits are enough to read any double back exactly, at the price of longer texts:
// 0.1 gives "0.10000000000000001". A whole number gets no decimal point, so 2.0 gives "2" and
// reads like an integer.
std::string NumberText(double value) {
  // The longest case is a sign, one digit, the point, 16 more digits, "e", the exponent's sign and
  // three exponent digits: 1 + 1 + 1 + 16 + 1 + 1 + 3 = 24.
  char text[40];  // "%.17g" writes at most 24 characters
  const int length = std::snprintf(text, sizeof(text), "%.17g", value);
  // snprintf returns a negative number on failure, which must not reach the cast to size_t. The
  // length leaves out the terminating zero.
  return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// ---- Text ----

class TextOfValue {
 public:
  // The visitor keeps no state: each member returns its finished piece of text. Containers hand
  // *this back to VisitValue for their items, so nesting of any depth is handled by recursion.
  std::string Null() { return "null"; }
  std::string Bool(bool flag) { return flag ? "true" : "false"; }
  std::string Integer(int64_t number) { return std::to_string(number); }
  std::string Double(double number) { return NumberText(number); }
  // The quotes keep the text "5" apart from the number 5 and the text "null" apart from a null.
  std::string Text(const std::string& text) { return Quote(text); }
  template <typename T>
  std::string Numbers(const char* kind, const std::vector<T>& numbers) {
    std::string out = std::string(kind) + "[";
    for (size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) out += ", ";
      // A float is widened to double before it is printed, so the float 0.1 shows as
      // 0.10000000149011612, the value it really holds.
      if constexpr (std::is_floating_point_v<T>) {
        out += NumberText(numbers[i]);
      } else {
        // to_string promotes a uint8_t to int, so the byte 65 is written as 65 and not as the
        // letter A.
        out += std::to_string(numbers[i]);
      }
    }
    return out + "]";
  }
  std::string List(const EncodableList& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
      out += (i > 0 ? ", " : "") + VisitValue(list[i], *this);
    }
    return out + "]";
  }
  std::string Map(const EncodableMap& map) {
    std::string out = "{";
    bool first = true;
    // Entries come in the map's own key order, which need not be the order in which the peer wrote
    // them.
    for (const auto& [key, entry] : map) {
      // Keys go through the same walk as values, since a key may be of any kind: a text key a with
      // the number 1 gives {"a": 1}.
      out += (first ? "" : ", ") + VisitValue(key, *this) + ": " + VisitValue(entry, *this);
      first = false;
    }
    return out + "}";
  }
  std::string RecordValue(const CoreFirebaseOptions& options) {
    return "options(" + FieldsText(options) + ")";
  }
  std::string RecordValue(const CoreInitializeResponse& response) {
    return "(" + ResponseText(response) + ")";
  }
  std::string Unknown() { return "(a value of no known kind)"; }

  // The record's fields by their readable names, each as "name value":
  // absent optional fields and empty maps left out, a record inside with its
  // own fields in place.
  template <typename Record>
  void AddFields(const Record& record, std::vector<std::string>* parts) {
    // The static type of field.Of(record) picks the AddField overload for each field at compile
    // time. A field of a new type needs an overload here and a FieldJson in JsonOfValue.
    ForEachField<Record>(
        [&](const auto& field) { AddField(field.readable, field.Of(record), parts); });
  }

  template <typename Record>
  std::string FieldsText(const Record& record) {
    std::vector<std::string> parts;
    AddFields(record, &parts);
    return Join(parts, 0);
  }

  // parts from first on, joined with ", ".
  static std::string Join(const std::vector<std::string>& parts, size_t first) {
    // A first at or past the end gives an empty text. ResponseText passes 1 to skip the heading:
    // the parts a, b, c then give "b, c".
    std::string out;
    for (size_t i = first; i < parts.size(); ++i) out += (i > first ? ", " : "") + parts[i];
    return out;
  }

 private:
  // A plain string adds a part even when it is empty, as in apiKey "", so a required field is
  // always visible.
  void AddField(const char* name, const std::string& text, std::vector<std::string>* parts) {
    parts->push_back(std::string(name) + " " + Quote(text));
  }
  void AddField(const char* name, const std::optional<std::string>& text,
                std::vector<std::string>* parts) {
    // Only absence leaves the field out. An optional text that is present and empty still appears,
    // as name "".
    if (text) AddField(name, *text, parts);
  }
  void AddField(const char* name, const std::optional<bool>& flag,
                std::vector<std::string>* parts) {
    if (flag) parts->push_back(std::string(name) + " " + Bool(*flag));
  }
  void AddField(const char* name, const EncodableMap& map, std::vector<std::string>* parts) {
    if (!map.empty()) parts->push_back(std::string(name) + " " + Map(map));
  }
  void AddField(const char*, const CoreFirebaseOptions& options, std::vector<std::string>* parts) {
    // The nested record's own name is dropped and its fields go into the same list, so a response
    // reads as one flat row of fields.
    AddFields(options, parts);
  }
};

// ---- JSON ----

class JsonOfValue {
 public:
  Json Null() { return nullptr; }
  Json Bool(bool flag) { return flag; }
  Json Integer(int64_t number) { return number; }
  // JSON has no infinities or NaN; they travel as their names.
  Json Double(double number) {
    // The string comes from NumberText, so a script that reads doubles must be ready for a text
    // such as "inf" in a number's place.
    return std::isfinite(number) ? Json(number) : JsonText(NumberText(number));
  }
  Json Text(const std::string& text) { return JsonText(text); }
  template <typename T>
  Json Numbers(const char*, const std::vector<T>& numbers) {
    Json array = Json::array();
    for (const T& number : numbers) {
      if constexpr (std::is_floating_point_v<T>) {
        // Going through Double gives list items the same treatment of infinities and NaN as single
        // numbers.
        array.push_back(Double(number));
      } else {
        // One cast serves uint8_t, int32_t and int64_t without loss. The kind is not written, so
        // uint8[1] and int32[1] both become [1].
        array.push_back(static_cast<int64_t>(number));
      }
    }
    return array;
  }
  Json List(const EncodableList& list) {
    Json array = Json::array();
    for (const EncodableValue& item : list) array.push_back(VisitValue(item, *this));
    return array;
  }
  // Keys may be of any kind, so a map is a list of [key, value] pairs.
  Json Map(const EncodableMap& map) {
    Json pairs = Json::array();
    for (const auto& [key, entry] : map) {
      // Each entry is a two-item array: the key 1 with the value true gives {"map": [[1, true]]}.
      // The object around the pairs tells a map from a list that happens to hold pairs.
      pairs.push_back(Json::array({VisitValue(key, *this), VisitValue(entry, *this)}));
    }
    Json object = Json::object();
    object["map"] = std::move(pairs);
    return object;
  }
  template <typename Record>
  Json RecordValue(const Record& record) {
    Json object = Json::object();
    // The JSON uses field.name where the text uses field.readable, so the two outputs name the
    // same field differently.
    object["type"] = RecordFields<Record>::kTypeName;
    ForEachField<Record>(
        [&](const auto& field) { object[field.name] = FieldJson(field.Of(record)); });
    return object;
  }
  // Unknown gives the same null as Null does. Only the text form tells the two apart.
  Json Unknown() { return nullptr; }

 private:
  Json FieldJson(const std::string& text) { return JsonText(text); }
  template <typename T>
  Json FieldJson(const std::optional<T>& value) {
    // The held value goes on to the overload for its own type. Absent fields are written as null
    // instead of being left out, so a record of one type always has the same keys.
    return value ? FieldJson(*value) : Json(nullptr);
  }
  Json FieldJson(bool flag) { return flag; }
  Json FieldJson(const EncodableMap& map) { return Map(map); }
  // Unlike in the text, nested options stay an object of their own, with their own "type".
  Json FieldJson(const CoreFirebaseOptions& options) { return RecordValue(options); }
};

}  // namespace

std::string ValueText(const EncodableValue& value) {
  TextOfValue text;
  return VisitValue(value, text);
}

std::string ResponseText(const CoreInitializeResponse& response) {
  // The name heads the fields: app "x": apiKey "k", ...
  TextOfValue text;
  std::vector<std::string> parts;
  text.AddFields(response, &parts);
  // The first part becomes the heading, so the response record's first field must be the name and
  // must be of a type that always adds a part. With the parts app "x" and apiKey "k" the result is
  // app "x": apiKey "k".
  return parts[0] + ": " + TextOfValue::Join(parts, 1);
}

Json ValueJson(const EncodableValue& value) {
  JsonOfValue json;
  return VisitValue(value, json);
}

}  // namespace keldan::doctor
