// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Owns an engine and the view that shows it.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_VIEW_CONTROLLER_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_VIEW_CONTROLLER_H_

#include <flutter_windows.h>
#include <windows.h>

#include <memory>
#include <optional>

#include "flutter/engine_project.h"
#include "flutter/flutter_engine.h"
#include "flutter/flutter_view.h"

namespace flutter {

class FlutterViewController {
 public:
  // Creates the engine from the project and a view of the given physical size.
  // On failure writes "Failed to create view controller." to standard error
  // and has no view.
  FlutterViewController(int width, int height, const EngineProject& project);
  ~FlutterViewController();
  FlutterViewController(const FlutterViewController&) = delete;
  FlutterViewController& operator=(const FlutterViewController&) = delete;

  FlutterEngine* engine() { return engine_.get(); }
  FlutterView* view() { return view_.get(); }

  void ForceRedraw();

  // The engine's answer to a message of the top-level window, if it has one.
  std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                  LPARAM lparam);

 private:
  std::shared_ptr<FlutterEngine> engine_;
  FlutterDesktopViewControllerRef controller_ = nullptr;
  std::unique_ptr<FlutterView> view_;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_FLUTTER_VIEW_CONTROLLER_H_
