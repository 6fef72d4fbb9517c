// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The values of bridge messages for a person and for scripts: one walk over an
// encodable value (VisitValue) gives both the readable text and the JSON, and
// the records' fields, in wire order and with their names, come from the
// bridge's RecordFields. Pure code.
#ifndef TOOLS_DOCTOR_DEV_BRIDGE_VALUES_H_
#define TOOLS_DOCTOR_DEV_BRIDGE_VALUES_H_

#include <string>

#include "firebase_core/messages.h"
#include "flutter/encodable_value.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {

// Readable text: texts quoted, numbers as C writes them (doubles to 17
// digits), typed lists as "int32[1, 2]", lists in brackets, maps in braces,
// an options record as "options(apiKey "k", ...)" and a response as
// "(app "x": apiKey "k", ...)", with absent optional fields left out.
std::string ValueText(const flutter::EncodableValue& value);

// A response record as the reply report shows it: app "x": apiKey "k", ...
std::string ResponseText(const firebase_core_windows::CoreInitializeResponse& response);

// JSON: null, booleans, numbers (an infinity or NaN as the string C writes for
// it), strings, typed lists and lists as arrays, a map as {"map": [[key,
// value], ...]} (its keys may be of any kind), and a record as an object of
// "type" and its fields by their field names, absent ones null.
Json ValueJson(const flutter::EncodableValue& value);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DEV_BRIDGE_VALUES_H_
