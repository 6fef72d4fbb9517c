// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's view: a child window that shows the application's latest frame.
// It is created as a child of the message-only windows' parent, so that it is
// a child window from the start; the host moves it into its window with
// SetParent. Platform thread only.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_VIEW_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_VIEW_H_

#include <windows.h>

#include <memory>
#include <string>

#include "base/scoped_handle.h"

namespace keldan::embedding {

class View {
 public:
  // Null when a window cannot be created.
  static std::unique_ptr<View> Create(int width, int height);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The view's window; null once the window is gone (destroyed with a parent).
  HWND hwnd() const { return hwnd_.get(); }

  // The window that holds the view: the host's top-level window once the view
  // was attached, else null.
  HWND TopLevel() const;

  // Shows the UTF-8 text (lines split at '\n') from the next paint on.
  void Present(const std::string& utf8_text);

 private:
  View() = default;
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();

  // Let go when a parent destroyed it.
  keldan::ScopedWindow hwnd_;
  std::wstring text_;
};

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_VIEW_H_
