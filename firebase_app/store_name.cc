// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/store_name.h"

#include "firebase_app/inspection.h"

#include <regex>

namespace firebase {
namespace heartbeat {

std::string SanitizeStoreName(const std::string& store_name) {
  // One bracket expression; inside it only the backslash needs escaping.
  static const std::regex* const kRemoved =
      new std::regex(R"([/\\?%*:|"<>.,;=])", std::regex::ECMAScript);
  return std::regex_replace(store_name, *kRemoved, "");
}

std::string StoreFileName(const std::string& store_name) {
  return kStoreFilePrefix + SanitizeStoreName(store_name);
}

std::string StoreFileUtf8Path(const std::string& folder, const std::string& store_name) {
  return folder + "/" + StoreFileName(store_name);
}

}  // namespace heartbeat
}  // namespace firebase
