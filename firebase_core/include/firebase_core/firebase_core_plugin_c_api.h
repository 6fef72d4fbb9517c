// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The bridge's registration entry, exported by the executable under its C++
// name. Called once per engine with the engine's plugin registrar.
#ifndef FIREBASE_CORE_INCLUDE_FIREBASE_CORE_FIREBASE_CORE_PLUGIN_C_API_H_
#define FIREBASE_CORE_INCLUDE_FIREBASE_CORE_FIREBASE_CORE_PLUGIN_C_API_H_

#include <flutter_plugin_registrar.h>

__declspec(dllexport) void FirebaseCorePluginCApiRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);

#endif  // FIREBASE_CORE_INCLUDE_FIREBASE_CORE_FIREBASE_CORE_PLUGIN_C_API_H_
