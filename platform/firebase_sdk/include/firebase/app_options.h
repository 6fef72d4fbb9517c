// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The options of one app, as the app module keeps them.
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

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_APP_OPTIONS_H_
