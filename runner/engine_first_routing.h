// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The rule by which the Flutter window treats a message of its top-level
// window: the engine sees it first; an unanswered font change makes the engine
// reload the system fonts; everything unanswered then gets the base handling.
// A template over the controller type so that it can be exercised without an
// engine.
#ifndef RUNNER_ENGINE_FIRST_ROUTING_H_
#define RUNNER_ENGINE_FIRST_ROUTING_H_

#include <cstdint>

namespace keldan::runner {

// WM_FONTCHANGE.
inline constexpr uint32_t kFontChangeMessage = 0x001D;

// Offers the message to `controller` (which may be null) through
// HandleTopLevelWindowProc and returns its answer if it gives one; otherwise
// reloads the engine's fonts on a font change and returns base_handler().
template <typename Controller, typename Window, typename WParam, typename LParam,
          typename BaseHandler>
auto RouteToEngineFirst(Controller* controller, Window window, uint32_t message, WParam wparam,
                        LParam lparam, BaseHandler&& base_handler) -> decltype(base_handler()) {
  if (controller != nullptr) {
    auto answer = controller->HandleTopLevelWindowProc(window, message, wparam, lparam);
    if (answer) {
      return *answer;
    }
    if (message == kFontChangeMessage && controller->engine() != nullptr) {
      controller->engine()->ReloadSystemFonts();
    }
  }
  return base_handler();
}

}  // namespace keldan::runner

#endif  // RUNNER_ENGINE_FIRST_ROUTING_H_
