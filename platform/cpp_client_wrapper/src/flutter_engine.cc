// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "flutter/flutter_engine.h"

#include <iostream>
#include <utility>
#include <vector>

#include "flutter/binary_messenger_impl.h"

namespace flutter {
namespace {

// Wraps the desktop engine's C interface: the constructor turns a project into engine properties,
// creates the engine and puts a messenger over it. When creation fails, engine_ stays null and the
// later calls check for that. The next-frame callback lives in a member whose address goes to the
// engine as user data, and this function takes it out and runs it.
void RunNextFrameCallback(void* user_data) {
  auto* engine_callback = static_cast<std::function<void()>*>(user_data);
  // Dropped before it runs, so that the callback may set a new one.
  std::function<void()> callback = std::move(*engine_callback);
  *engine_callback = nullptr;
  if (callback) callback();
}

}  // namespace

FlutterEngine::FlutterEngine(const EngineProject& project) {
  // The properties point into these locals; the engine copies what it keeps.
  std::vector<const char*> argv;
  for (const std::string& argument : project.dart_entrypoint_arguments()) {
    argv.push_back(argument.c_str());
  }
  FlutterDesktopEngineProperties properties{};
  properties.assets_path = project.assets_path().c_str();
  properties.icu_data_path = project.icu_data_path().c_str();
  properties.aot_library_path = project.aot_library_path().c_str();
  properties.dart_entrypoint = project.dart_entrypoint().c_str();
  properties.dart_entrypoint_argc = static_cast<int>(argv.size());
  // An empty vector's data() need not be null, so the case without arguments is passed as null
  // explicitly.
  properties.dart_entrypoint_argv = argv.empty() ? nullptr : argv.data();
  properties.option_0 = project.option_0();
  properties.option_1 = project.option_1();
  properties.option_2 = project.option_2();

  engine_ = FlutterDesktopEngineCreate(&properties);
  // After a failure messenger_ stays empty, so messenger() returns null.
  if (engine_ != nullptr) {
    messenger_ = std::make_unique<BinaryMessengerImpl>(FlutterDesktopEngineGetMessenger(engine_));
  }
}

FlutterEngine::~FlutterEngine() {
  // Members are destroyed after this body, so the messenger and the stored callback still exist
  // while the engine shuts down.
  if (engine_ != nullptr && owns_engine_) FlutterDesktopEngineDestroy(engine_);
}

FlutterDesktopPluginRegistrarRef FlutterEngine::GetRegistrarForPlugin(
    const std::string& plugin_name) {
  if (engine_ == nullptr) {
    std::cerr << "Cannot get plugin registrar on an engine that isn't running; call Run first."
              << std::endl;
    return nullptr;
  }
  return FlutterDesktopEngineGetPluginRegistrar(engine_, plugin_name.c_str());
}

void FlutterEngine::ReloadSystemFonts() {
  if (engine_ != nullptr) FlutterDesktopEngineReloadSystemFonts(engine_);
}

void FlutterEngine::SetNextFrameCallback(std::function<void()> callback) {
  if (engine_ == nullptr) return;
  // Replaces a callback that has not run yet. The engine gets the member's address, not a copy.
  next_frame_callback_ = std::move(callback);
  FlutterDesktopEngineSetNextFrameCallback(engine_, &RunNextFrameCallback, &next_frame_callback_);
}

BinaryMessenger* FlutterEngine::messenger() { return messenger_.get(); }

// Hands the duty to destroy the engine to the caller. This object keeps the pointer and its
// methods still use it, so they must not be called once the engine is destroyed. Null if creation
// failed.
FlutterDesktopEngineRef FlutterEngine::RelinquishEngine() {
  owns_engine_ = false;
  return engine_;
}

}  // namespace flutter
