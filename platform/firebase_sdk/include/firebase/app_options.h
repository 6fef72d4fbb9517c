// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The options of one app, as the app module keeps them, and those that an app
// needs.
#ifndef PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_APP_OPTIONS_H_
#define PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_APP_OPTIONS_H_

#include <string>

namespace firebase {

// Every field is UTF-8 text; the empty text means "not set".
struct AppOptionSet {
  std::string api_key;
  std::string app_id;
  std::string project_id;
  std::string database_url;
  std::string storage_bucket;
  std::string messaging_sender_id;
  std::string client_package;
  std::string analytics_tracking_id;
};

// One of the options without which no app is made.
struct RequiredOption {
  const char* name;  // as messages name it: "App ID"
  std::string AppOptionSet::*field;
};

// The options that an app needs, App ID, API key and project ID, in the order
// in which messages name them. Completing an app's options from the options
// file fills these and no other.
inline constexpr RequiredOption kRequiredOptions[] = {
    {"App ID", &AppOptionSet::app_id},
    {"API key", &AppOptionSet::api_key},
    {"project ID", &AppOptionSet::project_id},
};

// True when every required option is set.
inline bool HasRequiredOptions(const AppOptionSet& options) {
  for (const RequiredOption& option : kRequiredOptions) {
    if ((options.*option.field).empty()) return false;
  }
  return true;
}

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_APP_OPTIONS_H_
