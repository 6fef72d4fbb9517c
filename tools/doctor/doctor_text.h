// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Small text helpers shared by the doctor's reports: JSON documents and their
// strings; texts for a person are quoted with base's Quote. Pure code.
#ifndef TOOLS_DOCTOR_DOCTOR_TEXT_H_
#define TOOLS_DOCTOR_DOCTOR_TEXT_H_

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "base/display_text.h"

namespace keldan::doctor {

// Text for a person: printable UTF-8 as it is, control characters and bytes
// that are not UTF-8 as \xNN, inside double quotes.
using keldan::Quote;

// A JSON document whose objects keep their members in the order they are set.
using Json = nlohmann::ordered_json;

// The JSON string of text: a byte that is not part of well-formed UTF-8 becomes
// U+FFFD, so that any bytes give valid JSON.
Json JsonText(std::string_view text);

// The document on one line, then a line end.
std::string JsonLine(const Json& document);

// A letter A-Z as a-z, as Windows compares file names; every other byte as it
// is.
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);

}  // namespace keldan::doctor

#endif  // TOOLS_DOCTOR_DOCTOR_TEXT_H_
