// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "flutter/plugin_registrar.h"

#include <utility>

#include "flutter/binary_messenger_impl.h"

namespace flutter {

PluginRegistrar::PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar)
    : registrar_(core_registrar),
      messenger_(std::make_unique<BinaryMessengerImpl>(
          FlutterDesktopPluginRegistrarGetMessenger(core_registrar))),
      texture_registrar_(FlutterDesktopRegistrarGetTextureRegistrar(core_registrar)) {}

PluginRegistrar::~PluginRegistrar() {
  // The plugins go first: they may still use the messenger while they go.
  plugins_.clear();
}

void PluginRegistrar::AddPlugin(std::unique_ptr<Plugin> plugin) {
  if (plugin != nullptr) plugins_.insert(std::move(plugin));
}

PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  static PluginRegistrarManager* instance = new PluginRegistrarManager();
  return instance;
}

void PluginRegistrarManager::Reset() {
  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    registrars.swap(registrars_);
  }
}

void PluginRegistrarManager::OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar) {
  PluginRegistrarManager* manager = GetInstance();
  std::unique_ptr<PluginRegistrar> wrapper;
  {
    std::lock_guard<std::recursive_mutex> lock(manager->mutex_);
    auto it = manager->registrars_.find(registrar);
    if (it == manager->registrars_.end()) return;
    wrapper = std::move(it->second);
    manager->registrars_.erase(it);
  }
  // Deleted outside the lock: a plugin's destructor may ask the manager again.
}

}  // namespace flutter
