// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The registrar wrapper of the Windows embedding: a PluginRegistrar that also
// knows the engine's view.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_

#include <flutter_windows.h>

#include <memory>

#include "flutter/flutter_view.h"
#include "flutter/plugin_registrar.h"

namespace flutter {

class PluginRegistrarWindows : public PluginRegistrar {
 public:
  explicit PluginRegistrarWindows(FlutterDesktopPluginRegistrarRef core_registrar)
      : PluginRegistrar(core_registrar) {
    FlutterDesktopViewRef view = FlutterDesktopPluginRegistrarGetView(core_registrar);
    if (view != nullptr) view_ = std::make_unique<FlutterView>(view);
  }
  ~PluginRegistrarWindows() override = default;

  // The engine's view; null for an engine without one.
  FlutterView* GetView() { return view_.get(); }

 private:
  std::unique_ptr<FlutterView> view_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_WINDOWS_H_
