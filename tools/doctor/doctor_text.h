// Small text helpers shared by the doctor's reports: JSON strings and the
// readable quoting of texts that may hold any bytes. Pure code.
#ifndef KELDAN_TOOLS_DOCTOR_DOCTOR_TEXT_H_
#define KELDAN_TOOLS_DOCTOR_DOCTOR_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace keldan_doctor {

// A JSON string literal for text: quotes, backslashes and control characters
// escaped; a byte that is not part of well-formed UTF-8 becomes U+FFFD, so the
// output is always valid JSON.
std::string JsonString(std::string_view text);

// A JSON array of the already-encoded values.
std::string JsonArray(const std::vector<std::string>& values);

// A JSON object of keys (plain texts) and already-encoded values, in order.
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members);

// Text for a person: printable UTF-8 as it is, control characters and bytes
// that are not UTF-8 as \xNN, inside double quotes.
std::string Quote(std::string_view text);

}  // namespace keldan_doctor

#endif  // KELDAN_TOOLS_DOCTOR_DOCTOR_TEXT_H_
