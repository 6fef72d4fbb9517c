// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Flutter content window: engine life cycle inside the top-level window.
#include "runner/flutter_window.h"

#include <utility>

#include "runner/engine_first_routing.h"
#include "runner/plugin_table.h"

FlutterWindow::FlutterWindow(const flutter::EngineProject& project) : engine_project_(project) {}

FlutterWindow::~FlutterWindow() {
  // The controller goes before the project copy; the base destructor then
  // disposes of the native window.
  view_controller_.reset();
}

bool FlutterWindow::OnWindowCreated() {
  if (!Win32Window::OnWindowCreated()) {
    return false;
  }

  // Physical pixels: the window was created at its DPI-scaled size.
  const RECT frame = ClientBounds();
  view_controller_ = std::make_unique<flutter::FlutterViewController>(
      frame.right - frame.left, frame.bottom - frame.top, engine_project_);
  if (view_controller_->engine() == nullptr || view_controller_->view() == nullptr) {
    return false;
  }

  // Plugins come before the view is attached and before any frame is asked
  // for, and the callback is set before the redraw is forced, so the window
  // is shown only with the engine's first frame.
  InstallPlugins(view_controller_->engine());
  AttachContent(view_controller_->view()->GetNativeWindow());
  view_controller_->engine()->SetNextFrameCallback([this]() { MakeVisible(); });
  view_controller_->ForceRedraw();
  return true;
}

void FlutterWindow::OnWindowDestroying() {
  if (view_controller_ != nullptr) {
    // Cleared before the controller is destroyed, so that messages sent to
    // this window while the view goes away no longer reach the engine.
    std::unique_ptr<flutter::FlutterViewController> released = std::move(view_controller_);
    released.reset();
  }
  Win32Window::OnWindowDestroying();
}

LRESULT FlutterWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) noexcept {
  return keldan::runner::RouteToEngineFirst(
      view_controller_.get(), window, message, wparam, lparam,
      [&]() { return Win32Window::HandleWindowMessage(window, message, wparam, lparam); });
}
