// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The host's top-level window with the Flutter view inside: creates the view
// controller (and with it the engine) when the native window exists,
// registers the plugins, shows the window at the engine's next frame, offers
// every window message to the engine first and releases the engine when the
// window is destroyed. Main thread only.
#ifndef RUNNER_FLUTTER_WINDOW_H_
#define RUNNER_FLUTTER_WINDOW_H_

#include <flutter/engine_project.h>
#include <flutter/flutter_view_controller.h>

#include <memory>

#include "runner/win32_window.h"

class FlutterWindow : public Win32Window {
 public:
  // Keeps a copy of the project the engine will be created from.
  explicit FlutterWindow(const flutter::EngineProject& project);
  ~FlutterWindow() override;

 protected:
  LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                              LPARAM lparam) noexcept override;
  // Fails when the engine or its view cannot be created; the controller is
  // then kept until the window is disposed of.
  bool OnWindowCreated() override;
  // Releases the view controller and the engine; a second call does nothing.
  void OnWindowDestroying() override;

 private:
  flutter::EngineProject engine_project_;
  // Held from OnWindowCreated until OnWindowDestroying.
  std::unique_ptr<flutter::FlutterViewController> view_controller_;
};

#endif  // RUNNER_FLUTTER_WINDOW_H_
