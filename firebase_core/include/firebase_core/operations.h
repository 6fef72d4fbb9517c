// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's six operations, declared once: each one's name, the channel it
// is served on and the arguments its request carries. The bridge binds its
// channels and reads its requests' arguments from here, the doctor writes and
// reads requests with it, and the demo application takes its channels from
// it. Pure.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_OPERATIONS_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_OPERATIONS_H_

#include <cstddef>
#include <string>

namespace firebase_core_windows {

// A channel's name is the prefix of its interface followed by the operation's
// name (and, when one is given, "." and a suffix).
inline constexpr char kCoreHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
inline constexpr char kAppHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";

// What a request's message holds (ArgumentsOf gives the arguments of each).
enum class OperationArguments {
  kNone,            // nothing is read from it
  kName,            // the list [app_name]
  kNameAndFlag,     // the list [app_name, enabled]
  kNameAndOptions,  // the list [app_name, initialize_app_request]
};

// What one argument holds.
enum class ArgumentKind {
  kText,     // a string
  kFlag,     // a bool
  kOptions,  // a CoreFirebaseOptions record (type code 129)
};

// One argument of a request: the operation's parameter that it becomes, and
// what it holds. A request whose argument is null is refused with the text
// name + "_arg unexpectedly null.".
struct OperationArgument {
  const char* name;
  ArgumentKind kind;
};

inline constexpr OperationArgument kAppNameArgument = {"app_name", ArgumentKind::kText};
inline constexpr OperationArgument kEnabledArgument = {"enabled", ArgumentKind::kFlag};
inline constexpr OperationArgument kInitializeAppRequestArgument = {"initialize_app_request",
                                                                    ArgumentKind::kOptions};

// The arguments of a request, in their order in its list (elements after
// them are not read).
struct ArgumentList {
  OperationArgument items[2];
  size_t count;

  constexpr const OperationArgument* begin() const { return items; }
  constexpr const OperationArgument* end() const { return items + count; }
};

constexpr ArgumentList ArgumentsOf(OperationArguments form) {
  switch (form) {
    case OperationArguments::kName:
      return {{kAppNameArgument, {}}, 1};
    case OperationArguments::kNameAndFlag:
      return {{kAppNameArgument, kEnabledArgument}, 2};
    case OperationArguments::kNameAndOptions:
      return {{kAppNameArgument, kInitializeAppRequestArgument}, 2};
    case OperationArguments::kNone:
      break;
  }
  return {{}, 0};
}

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
