// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The host's top-level window: a per-monitor DPI-aware overlapped window that
// follows the user's light or dark app theme, keeps one child content window
// at its full client area and routes its messages to a virtual handler of the
// owning object. Also owns the process-wide registration of the window class.
// Everything here runs on the thread that creates the windows (the main thread).
#ifndef RUNNER_WIN32_WINDOW_H_
#define RUNNER_WIN32_WINDOW_H_

#include <windows.h>

#include <string>

#include "base/scoped_handle.h"
#include "runner/window_policy.h"  // LogicalPoint, LogicalSize

// Base class of the top-level window. Each object has at most one native
// window at a time; the object outlives it. Subclasses override the three
// hooks to add content; they must tolerate OnWindowDestroying running twice.
class Win32Window {
 public:
  // Counts the object among the live window objects.
  Win32Window();
  // Uncounts the object, then disposes of its window (and of the window class
  // when no object is left). Only the base hooks run from here.
  virtual ~Win32Window();

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the native window, hidden, titled `title`, with the origin and
  // outer size scaled to the DPI of the monitor nearest the unscaled origin.
  // A window the object had before is disposed of first. Gives true when the
  // window exists and OnWindowCreated succeeded.
  bool Open(const std::wstring& title, const LogicalPoint& origin, const LogicalSize& size);

  // Shows the window in normal state. Gives ShowWindow's answer as a bool,
  // which is true only when the window was visible already.
  bool MakeVisible();

  // Runs OnWindowDestroying, destroys the native window if there is one and
  // unregisters the window class when no window object is left. Re-entered
  // once from WM_DESTROY when it destroys the window.
  void Dispose();

  // Makes `content` the child that fills the client area and gives it focus.
  void AttachContent(HWND content);

  // Whether destroying the window posts the quit message (code 0).
  void SetExitOnClose(bool exit_on_close);

  // The client rectangle of the native window.
  RECT ClientBounds();

  // The native window, or null when there is none.
  HWND GetHandle() const { return hwnd_.get(); }

  // The window procedure of the window class: binds the creating object at
  // WM_NCCREATE and hands every later message to that object's handler.
  // Messages for a window without an object get default processing; a
  // WM_NCCREATE that is not the window's own creation is dropped. The
  // window's destruction is always completed (hook, quit message), also when
  // the object's handler answers WM_DESTROY without the base handling.
  static LRESULT CALLBACK RouteWindowMessage(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) noexcept;

  // Sets the window's dark title bar from the user's "AppsUseLightTheme"
  // setting; a missing setting leaves the window as it is.
  static void ApplySystemTheme(HWND window);

 protected:
  // Handles a message of the native window. Overrides end by calling this for
  // whatever they do not answer themselves.
  virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) noexcept;

  // Runs at the end of Open; its result becomes Open's. The base gives true.
  virtual bool OnWindowCreated();

  // Runs at the start of Dispose, possibly twice in a row. The base does
  // nothing.
  virtual void OnWindowDestroying();

 private:
  // What the destruction of the native window does: forgets the window and
  // its content, runs Dispose (and with it OnWindowDestroying) and posts the
  // quit message when exit_on_close_ is set.
  void HandleWindowDestroyed();

  bool exit_on_close_ = false;
  // The native window, destroyed with the owner unless its destruction began
  // elsewhere (WM_DESTROY then lets go of it).
  keldan::ScopedWindow hwnd_;
  // The content child; the engine's view owns it, and it goes with hwnd_.
  HWND content_hwnd_ = nullptr;
};

// The registration of the window class, shared by every window object. One
// instance per process, made on first use and never freed; main thread only.
class SharedWindowClass {
 public:
  static SharedWindowClass& Get();

  // Registers the class unless it is registered already and gives its name.
  const wchar_t* EnsureRegistered();

  // Unregisters the class.
  void Unregister();

 private:
  SharedWindowClass() = default;

  bool registered_ = false;
};

#endif  // RUNNER_WIN32_WINDOW_H_
