// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's six operations, declared once: each one's name, the channel it
// is served on and the arguments its request carries. The bridge binds its
// channels from here, the doctor writes and reads requests with it, and the
// demo application takes its channels from it. Pure.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_OPERATIONS_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_OPERATIONS_H_

#include <string>

namespace firebase_core_windows {

// A channel's name is the prefix of its interface followed by the operation's
// name (and, when one is given, "." and a suffix).
inline constexpr char kCoreHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
inline constexpr char kAppHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";

// What a request's message holds.
enum class OperationArguments {
  kNone,            // nothing is read from it
  kName,            // the list [app_name]
  kNameAndFlag,     // the list [app_name, enabled]
  kNameAndOptions,  // the list [app_name, CoreFirebaseOptions record]
};

struct Operation {
  const char* name;            // the operation's name, the channel's last segment
  const char* channel_prefix;  // its interface's prefix
  OperationArguments arguments;

  // The channel without a suffix.
  std::string Channel() const { return std::string(channel_prefix) + name; }
};

inline constexpr Operation kInitializeApp = {"initializeApp", kCoreHostApiChannelPrefix,
                                             OperationArguments::kNameAndOptions};
inline constexpr Operation kInitializeCore = {"initializeCore", kCoreHostApiChannelPrefix,
                                              OperationArguments::kNone};
inline constexpr Operation kOptionsFromResource = {"optionsFromResource", kCoreHostApiChannelPrefix,
                                                   OperationArguments::kNone};
inline constexpr Operation kSetAutomaticDataCollectionEnabled = {
    "setAutomaticDataCollectionEnabled", kAppHostApiChannelPrefix,
    OperationArguments::kNameAndFlag};
inline constexpr Operation kSetAutomaticResourceManagementEnabled = {
    "setAutomaticResourceManagementEnabled", kAppHostApiChannelPrefix,
    OperationArguments::kNameAndFlag};
inline constexpr Operation kDeleteApp = {"delete", kAppHostApiChannelPrefix,
                                         OperationArguments::kName};

// All six, in the order the bridge binds them: FirebaseCoreHostApi's three,
// then FirebaseAppHostApi's.
inline constexpr const Operation* kOperations[] = {
    &kInitializeApp,
    &kInitializeCore,
    &kOptionsFromResource,
    &kSetAutomaticDataCollectionEnabled,
    &kSetAutomaticResourceManagementEnabled,
    &kDeleteApp,
};

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_OPERATIONS_H_
