// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// An engine instance running a project.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_ENGINE_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_ENGINE_H_

#include <flutter_windows.h>

#include <functional>
#include <memory>
#include <string>

#include "flutter/binary_messenger.h"
#include "flutter/engine_project.h"
#include "flutter/plugin_registry.h"

namespace flutter {

class FlutterEngine : public PluginRegistry {
 public:
  // Creates the engine; when that fails the engine has no native handle.
  explicit FlutterEngine(const EngineProject& project);
  ~FlutterEngine() override;
  FlutterEngine(const FlutterEngine&) = delete;
  FlutterEngine& operator=(const FlutterEngine&) = delete;

  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(const std::string& plugin_name) override;

  void ReloadSystemFonts();

  // Runs once after the next frame, on the platform thread.
  void SetNextFrameCallback(std::function<void()> callback);

  BinaryMessenger* messenger();

  // Gives the native handle away (to a view controller); the engine object no
  // longer destroys it.
  FlutterDesktopEngineRef RelinquishEngine();

 private:
  friend class FlutterViewController;
  FlutterDesktopEngineRef engine_ = nullptr;
  bool owns_engine_ = true;
  std::unique_ptr<BinaryMessenger> messenger_;
  std::function<void()> next_frame_callback_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_ENGINE_H_
