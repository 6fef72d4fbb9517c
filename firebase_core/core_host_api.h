// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's two host interfaces and the binding of their six channels.
// Each request is checked, handed to the host's operation, and answered with
// exactly one reply envelope. Pure code over flutter::BinaryMessenger.
#ifndef FIREBASE_CORE_CORE_HOST_API_H_
#define FIREBASE_CORE_CORE_HOST_API_H_

#include <functional>
#include <optional>
#include <string>

#include "firebase_core/messages.h"
#include "flutter/binary_messenger.h"
#include "flutter/encodable_value.h"

namespace firebase_core_windows {

// Creating apps and asking which exist.
class FirebaseCoreHostApi {
 public:
  FirebaseCoreHostApi(const FirebaseCoreHostApi&) = delete;
  FirebaseCoreHostApi& operator=(const FirebaseCoreHostApi&) = delete;
  virtual ~FirebaseCoreHostApi() = default;

  virtual void initializeApp(const std::string& app_name,
                             const CoreFirebaseOptions& initialize_app_request,
                             std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) = 0;
  virtual void initializeCore(
      std::function<void(ErrorOr<flutter::EncodableList> reply)> result) = 0;
  virtual void optionsFromResource(
      std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) = 0;

  // Binds "initializeApp", "initializeCore" and "optionsFromResource", in that
  // order, on messenger; a null api removes their handlers. The messenger and
  // the api must outlive the bindings.
  static void BindChannels(flutter::BinaryMessenger* messenger, FirebaseCoreHostApi* api,
                           const std::string& channel_suffix);

 protected:
  FirebaseCoreHostApi() = default;
};

// Settings of an app, and its deletion.
class FirebaseAppHostApi {
 public:
  FirebaseAppHostApi(const FirebaseAppHostApi&) = delete;
  FirebaseAppHostApi& operator=(const FirebaseAppHostApi&) = delete;
  virtual ~FirebaseAppHostApi() = default;

  virtual void setAutomaticDataCollectionEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) = 0;
  virtual void setAutomaticResourceManagementEnabled(
      const std::string& app_name, bool enabled,
      std::function<void(std::optional<FlutterError> reply)> result) = 0;
  // Serves the "delete" channel (the channel's own name is a C++ keyword).
  virtual void Delete(const std::string& app_name,
                      std::function<void(std::optional<FlutterError> reply)> result) = 0;

  // Binds "setAutomaticDataCollectionEnabled",
  // "setAutomaticResourceManagementEnabled" and "delete", in that order.
  static void BindChannels(flutter::BinaryMessenger* messenger, FirebaseAppHostApi* api,
                           const std::string& channel_suffix);

 protected:
  FirebaseAppHostApi() = default;
};

// The full name of a channel: the base name, then "." and the suffix when the
// suffix is not empty.
std::string ChannelName(const std::string& base, const std::string& channel_suffix);

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_CORE_HOST_API_H_
