// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The reply envelopes: ordinary list values.
#include "firebase_core/envelopes.h"

namespace firebase_core_windows {

using flutter::EncodableList;
using flutter::EncodableValue;

// Builds the two shapes of a reply: a list of one element carries a result, and a list of three
// carries an error as code, message and details, so the length alone tells them apart.
EncodableValue WrapResult(EncodableValue result) {
  EncodableList envelope;
  envelope.reserve(1);
  envelope.push_back(std::move(result));
  return EncodableValue(std::move(envelope));
}

EncodableValue WrapError(const FlutterError& error) {
  return EncodableValue(
      EncodableList{EncodableValue(error.code), EncodableValue(error.message), error.details});
}

// A bare text takes the place of the code, with the fixed message "Error" and null details.
EncodableValue WrapError(std::string_view text) {
  return EncodableValue(
      EncodableList{EncodableValue(std::string(text)), EncodableValue("Error"), EncodableValue()});
}

}  // namespace firebase_core_windows
