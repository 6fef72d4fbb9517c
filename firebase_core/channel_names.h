// The prefixes of the bridge's channel names: a channel's name is the prefix
// of its interface followed by the operation's name (and, when one is given,
// "." and a suffix).
#ifndef FIREBASE_CORE_CHANNEL_NAMES_H_
#define FIREBASE_CORE_CHANNEL_NAMES_H_

namespace firebase_core_windows {

inline constexpr char kCoreHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseCoreHostApi.";
inline constexpr char kAppHostApiChannelPrefix[] =
    "dev.flutter.pigeon.firebase_core_platform_interface.FirebaseAppHostApi.";

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_CHANNEL_NAMES_H_
