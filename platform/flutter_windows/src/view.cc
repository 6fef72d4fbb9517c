// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/view.h"

#include "base/utf_conversion.h"
#include "platform/flutter_windows/src/module.h"

namespace keldan::embedding {
namespace {

constexpr wchar_t kViewClass[] = L"KELDAN_FLUTTER_VIEW";
constexpr int kMargin = 8;

// Registers the view's window class once per process; later calls find it.
bool RegisterViewClass(WNDPROC view_proc) {
  static const bool registered = [view_proc] {
    WNDCLASSEXW view{};
    view.cbSize = sizeof(view);
    view.style = CS_HREDRAW | CS_VREDRAW;
    view.lpfnWndProc = view_proc;
    view.hInstance = ModuleHandle();
    view.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    view.lpszClassName = kViewClass;
    return RegisterClassExW(&view) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

std::unique_ptr<View> View::Create(int width, int height) {
  if (!RegisterViewClass(&View::WindowProc)) return nullptr;
  std::unique_ptr<View> view(new View());
  // A child of the message-only windows' parent until the host moves it into
  // its window: a child window from the start, without a top-level window of
  // its own on the display.
  view->hwnd_.reset(CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                                    0, width < 0 ? 0 : width, height < 0 ? 0 : height, HWND_MESSAGE,
                                    nullptr, ModuleHandle(), nullptr));
  if (!view->hwnd_.valid()) return nullptr;
  SetWindowLongPtrW(view->hwnd_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.get()));
  return view;
}

View::~View() {
  // The window outlives this object for a moment: its messages must not
  // reach the object any more.
  if (hwnd_.valid()) SetWindowLongPtrW(hwnd_.get(), GWLP_USERDATA, 0);
}

HWND View::TopLevel() const {
  if (!hwnd_.valid()) return nullptr;
  // Until the view is attached its root is no window of the desktop.
  HWND root = GetAncestor(hwnd_.get(), GA_ROOT);
  if (root == nullptr || root == hwnd_.get() ||
      GetAncestor(root, GA_PARENT) != GetDesktopWindow()) {
    return nullptr;
  }
  return root;
}

void View::Present(const std::string& utf8_text) {
  text_ = keldan::ToWideStrictOrEmpty(utf8_text);
  if (hwnd_.valid()) InvalidateRect(hwnd_.get(), nullptr, TRUE);
}

void View::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_.get(), &paint);
  if (dc == nullptr) return;
  RECT client;
  GetClientRect(hwnd_.get(), &client);
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  RECT text_area = client;
  InflateRect(&text_area, -kMargin, -kMargin);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text_area,
            DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS);
  EndPaint(hwnd_.get(), &paint);
}

LRESULT CALLBACK View::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (view != nullptr) {
    switch (message) {
      case WM_PAINT:
        view->Paint();
        return 0;
      case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the whole client area
      case WM_MOUSEACTIVATE:
        SetFocus(hwnd);
        return MA_ACTIVATE;
      case WM_NCDESTROY:
        // Destroyed with its parent: the object lives on without a window.
        view->hwnd_.release();
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace keldan::embedding
