// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Top-level window: class registration, creation at the monitor's DPI, message
// routing and the theme-following title bar.
#include "runner/win32_window.h"

#include <dwmapi.h>
#include <flutter_windows.h>

#include <optional>

#include "base/dark_mode.h"
#include "base/scoped_handle.h"
#include "runner/window_policy.h"

namespace {

constexpr const wchar_t kWindowClassName[] = L"FLUTTER_RUNNER_WIN32_WINDOW";

// Icon group resource of the executable.
constexpr int kAppIconResource = 101;

constexpr const wchar_t kThemeSettingKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t kThemeSettingValue[] = L"AppsUseLightTheme";

// Live Win32Window objects. Main thread only.
int32_t g_live_window_objects = 0;

// Lets the system scale the non-client area (title bar, borders) with the DPI
// where it offers the function; it is looked up by name because older systems
// do not have it.
void EnableNonClientDpiScalingIfOffered(HWND window) {
  const keldan::ScopedModule user32(::LoadLibraryA("User32.dll"));
  if (!user32.valid()) {
    return;
  }
  using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);
  FARPROC found = ::GetProcAddress(user32.get(), "EnableNonClientDpiScaling");
  if (found != nullptr) {
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(reinterpret_cast<void*>(found));
    enable(window);
  }
}

}  // namespace

SharedWindowClass& SharedWindowClass::Get() {
  // Deliberately never freed: windows may still be torn down during exit.
  static SharedWindowClass* instance = new SharedWindowClass();
  return *instance;
}

const wchar_t* SharedWindowClass::EnsureRegistered() {
  if (!registered_) {
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSW window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = Win32Window::RouteWindowMessage;
    window_class.cbClsExtra = 0;
    window_class.cbWndExtra = 0;
    window_class.hInstance = module;
    window_class.hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(kAppIconResource));
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = nullptr;
    window_class.lpszMenuName = nullptr;
    window_class.lpszClassName = kWindowClassName;
    // A failed registration shows up as a failed CreateWindowExW.
    ::RegisterClassW(&window_class);
    registered_ = true;
  }
  return kWindowClassName;
}

void SharedWindowClass::Unregister() {
  ::UnregisterClassW(kWindowClassName, nullptr);
  registered_ = false;
}

Win32Window::Win32Window() { ++g_live_window_objects; }

Win32Window::~Win32Window() {
  --g_live_window_objects;
  Dispose();
}

bool Win32Window::Open(const std::wstring& title, const LogicalPoint& origin,
                       const LogicalSize& size) {
  Dispose();

  const wchar_t* class_name = SharedWindowClass::Get().EnsureRegistered();

  // The monitor is chosen by the unscaled origin.
  const POINT target_point{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
  HMONITOR monitor = ::MonitorFromPoint(target_point, MONITOR_DEFAULTTONEAREST);
  const UINT dpi = FlutterDesktopGetDpiForMonitor(monitor);
  const keldan::runner::PhysicalPlacement placement =
      keldan::runner::ScalePlacement(origin, size, keldan::runner::ScaleFactorForDpi(dpi));

  // The object is the creation parameter: RouteWindowMessage binds it and sets
  // hwnd_ at WM_NCCREATE, so the returned handle is only checked.
  HWND window = ::CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, placement.x,
                                  placement.y, placement.width, placement.height, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    return false;
  }

  ApplySystemTheme(window);

  return OnWindowCreated();
}

bool Win32Window::MakeVisible() { return ::ShowWindow(hwnd_.get(), SW_SHOWNORMAL) != 0; }

void Win32Window::Dispose() {
  OnWindowDestroying();

  // Destroying the window sends WM_DESTROY at once, whose handling re-enters
  // Dispose; the owner lets go of the window before it destroys it, so the
  // window is not destroyed twice.
  hwnd_.reset();
  if (g_live_window_objects == 0) {
    SharedWindowClass::Get().Unregister();
  }
}

void Win32Window::AttachContent(HWND content) {
  content_hwnd_ = content;
  ::SetParent(content, hwnd_.get());
  RECT frame = ClientBounds();
  ::MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
  ::SetFocus(content);
}

void Win32Window::SetExitOnClose(bool exit_on_close) { exit_on_close_ = exit_on_close; }

RECT Win32Window::ClientBounds() {
  RECT frame{};
  ::GetClientRect(hwnd_.get(), &frame);
  return frame;
}

LRESULT CALLBACK Win32Window::RouteWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    // A window is bound once, while it is being created. A WM_NCCREATE sent
    // later, or one without its CREATESTRUCTW, would rebind the window to
    // whatever pointer it carries or read through null: it is not this
    // window's creation and is dropped (default processing would read the
    // missing structure too).
    if (lparam == 0 || ::GetWindowLongPtrW(window, GWLP_USERDATA) != 0) {
      return 0;
    }
    auto* create_struct = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* owner = static_cast<Win32Window*>(create_struct->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    EnableNonClientDpiScalingIfOffered(window);
    // A window of this class created by anyone but Open has no owner.
    if (owner != nullptr) {
      owner->hwnd_.reset(window);
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  // Messages sent before WM_NCCREATE (WM_GETMINMAXINFO) find no owner yet.
  auto* owner = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  const LRESULT result = owner->HandleWindowMessage(window, message, wparam, lparam);
  // An override that answered WM_DESTROY itself (the engine, or a plugin's
  // window hook through it) skipped the base handling: the controller would
  // live on and no quit message would end the loop, leaving a process without
  // a window. The base handling cleared hwnd_ when it ran.
  if (message == WM_DESTROY && owner->hwnd_.get() == window) {
    owner->HandleWindowDestroyed();
  }
  return result;
}

void Win32Window::ApplySystemTheme(HWND window) {
  DWORD apps_use_light_theme = 0;
  DWORD size = sizeof(apps_use_light_theme);
  const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kThemeSettingKey, kThemeSettingValue,
                                        RRF_RT_REG_DWORD, nullptr, &apps_use_light_theme, &size);
  const std::optional<bool> dark =
      keldan::runner::DarkTitleBarForThemeSetting(status, size, apps_use_light_theme);
  if (!dark.has_value()) {
    return;
  }
  BOOL use_dark_mode = *dark ? TRUE : FALSE;
  ::DwmSetWindowAttribute(window, keldan::kDarkModeWindowAttribute, &use_dark_mode,
                          sizeof(use_dark_mode));
}

void Win32Window::HandleWindowDestroyed() {
  // The window is going already: forgotten, not destroyed again.
  hwnd_.release();
  // The child went with the window; never move a stale handle later.
  content_hwnd_ = nullptr;
  Dispose();
  if (exit_on_close_) {
    ::PostQuitMessage(0);
  }
}

bool Win32Window::OnWindowCreated() { return true; }

void Win32Window::OnWindowDestroying() {}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) noexcept {
  switch (message) {
    case WM_DESTROY:
      HandleWindowDestroyed();
      return 0;

    case WM_SIZE: {
      if (content_hwnd_ != nullptr) {
        RECT frame = ClientBounds();
        ::MoveWindow(content_hwnd_, frame.left, frame.top, frame.right - frame.left,
                     frame.bottom - frame.top, TRUE);
      }
      return 0;
    }

    case WM_ACTIVATE:
      // Activation focuses the content, not the frame.
      if (content_hwnd_ != nullptr) {
        ::SetFocus(content_hwnd_);
      }
      return 0;

    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      if (suggested != nullptr) {
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }

    case WM_DWMCOLORIZATIONCOLORCHANGED:
      ApplySystemTheme(window);
      return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}
