// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Plugins and the registrars that own them: one flutter::PluginRegistrar per
// engine registrar, handed out by the process-wide PluginRegistrarManager.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_

#include <flutter_plugin_registrar.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "flutter/binary_messenger.h"
#include "flutter/plugin.h"

namespace flutter {

class PluginRegistrar {
 public:
  // Takes the engine registrar's messenger and texture registrar.
  explicit PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar);
  virtual ~PluginRegistrar();
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  BinaryMessenger* messenger() { return messenger_.get(); }
  FlutterDesktopTextureRegistrarRef texture_registrar() { return texture_registrar_; }

  // Keeps the plugin until the registrar goes.
  void AddPlugin(std::unique_ptr<Plugin> plugin);

 protected:
  FlutterDesktopPluginRegistrarRef registrar() const { return registrar_; }

 private:
  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessenger> messenger_;
  FlutterDesktopTextureRegistrarRef texture_registrar_;
  // Destroyed before the messenger, which they may use to the end.
  std::set<std::unique_ptr<Plugin>> plugins_;
};

// Hands out one wrapper per engine registrar and deletes it (with its
// plugins) when the engine destroys the registrar. Thread-safe.
class PluginRegistrarManager {
 public:
  // Created on first use; lives until the process ends.
  static PluginRegistrarManager* GetInstance();

  // The wrapper of the engine registrar, created on the first request (then
  // with a destruction handler on the engine registrar). Null for a null
  // registrar.
  template <class T>
  T* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar_ref) {
    if (registrar_ref == nullptr) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = registrars_.find(registrar_ref);
    if (it != registrars_.end()) return static_cast<T*>(it->second.get());
    auto registrar = std::make_unique<T>(registrar_ref);
    T* result = registrar.get();
    registrars_[registrar_ref] = std::move(registrar);
    FlutterDesktopPluginRegistrarSetDestructionHandler(registrar_ref, &OnRegistrarDestroyed);
    return result;
  }

  // Deletes every wrapper (for tests).
  void Reset();

 private:
  PluginRegistrarManager() = default;
  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar);

  std::recursive_mutex mutex_;
  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_
