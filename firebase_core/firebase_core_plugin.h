// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The core bridge's plugin object: serves the six channels against the app
// module. It keeps no state of its own; every app lives in the app module.
#ifndef FIREBASE_CORE_FIREBASE_CORE_PLUGIN_H_
#define FIREBASE_CORE_FIREBASE_CORE_PLUGIN_H_

#include <functional>
#include <optional>
#include <string>

#include "firebase/app.h"
#include "firebase/app_options.h"
#include "firebase_core/core_host_api.h"
#include "firebase_core/messages.h"
#include "flutter/plugin.h"

namespace firebase_core_windows {

class FirebaseCorePlugin : public flutter::Plugin,
                           public FirebaseCoreHostApi,
                           public FirebaseAppHostApi {
 public:
  FirebaseCorePlugin() = default;
  ~FirebaseCorePlugin() override = default;

  // Opens the app (an existing app of that name is returned unchanged) and
  // answers with its description.
  void initializeApp(const std::string& app_name, const CoreFirebaseOptions& initialize_app_request,
                     std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) override;
  // Describes every live app, the default app last.
  void initializeCore(std::function<void(ErrorOr<flutter::EncodableList> reply)> result) override;
  // There is no options resource on this platform: always an error.
  void optionsFromResource(std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) override;

  // Accepted without effect: the flags are not stored and the app need not exist.
  void setAutomaticDataCollectionEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  void setAutomaticResourceManagementEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) override;
  // Accepted without effect: apps live until the process ends.
  void Delete(const std::string& app_name,
              std::function<void(std::optional<FlutterError> reply)> result) override;
};

// The text up to its first NUL character.
std::string CutAtNul(const std::string& text);

// The app module's option set for a request record: the four required texts,
// and the database URL, storage bucket and tracking ID when present; every
// text cut at its first NUL.
firebase::AppOptionSet OptionSetFromRecord(const CoreFirebaseOptions& record);

// The description of a live app.
CoreInitializeResponse ResponseOfApp(const firebase::App& app);

// The error answered when no app could be created because required options
// are still missing; names those the request left empty.
FlutterError MissingOptionsError(const std::string& app_name,
                                 const firebase::AppOptionSet& requested);

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_FIREBASE_CORE_PLUGIN_H_
