// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_core/firebase_core_plugin_c_api.h"

#include <memory>
#include <utility>

#include "firebase/library_registry.h"
#include "firebase_core/attach_bridge.h"
#include "firebase_core/core_host_api.h"
#include "firebase_core/firebase_core_plugin.h"
#include "flutter/plugin_registrar_windows.h"

namespace firebase_core_windows {

namespace {
// Attaches the bridge to an engine: the C entry point exchanges the raw registrar for its C++
// wrapper, and AttachBridge creates one plugin, binds both interfaces to it and records the
// library's name and version with the app module.
constexpr char kLibraryName[] = "flutter-fire-core";
constexpr char kLibraryVersion[] = "3.15.2";
}  // namespace

void AttachBridge(flutter::PluginRegistrarWindows* registrar) {
  auto plugin = std::make_unique<FirebaseCorePlugin>();
  FirebaseCoreHostApi::BindChannels(registrar->messenger(), plugin.get(), std::string());
  FirebaseAppHostApi::BindChannels(registrar->messenger(), plugin.get(), std::string());
  // The channels are bound first because the move leaves plugin null. The registrar then owns the
  // object that the bound channels point to.
  registrar->AddPlugin(std::move(plugin));
  firebase::RecordLibrary(kLibraryName, kLibraryVersion);
}

}  // namespace firebase_core_windows

void FirebaseCorePluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef registrar) {
  firebase_core_windows::AttachBridge(
      flutter::PluginRegistrarManager::GetInstance()->GetRegistrar<flutter::PluginRegistrarWindows>(
          registrar));
}
