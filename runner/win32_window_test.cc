// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "runner/win32_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "runner/window_policy.h"

namespace {

constexpr wchar_t kClassName[] = L"FLUTTER_RUNNER_WIN32_WINDOW";

bool ClassRegistered() {
  WNDCLASSW info{};
  return ::GetClassInfoW(::GetModuleHandleW(nullptr), kClassName, &info) != 0;
}

// A window that counts its destroying hook and, when told to, answers
// WM_DESTROY itself without the base handling, as the engine or a plugin's
// window hook can.
class CountingWindow : public Win32Window {
 public:
  int destroying_calls = 0;
  bool answers_destroy = false;

 protected:
  LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                              LPARAM lparam) noexcept override {
    if (message == WM_DESTROY && answers_destroy) {
      return 0;
    }
    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
  }

  void OnWindowDestroying() override {
    ++destroying_calls;
    Win32Window::OnWindowDestroying();
  }
};

// Takes a WM_QUIT waiting in this thread's queue; gives its code, or -1.
int TakeQuitMessage() {
  MSG message;
  if (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    return static_cast<int>(message.wParam);
  }
  return -1;
}

TEST(Win32Window, OpensHiddenAtTheScaledPlace) {
  CountingWindow window;
  ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{1280, 800}));
  HWND handle = window.GetHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(::IsWindowVisible(handle));

  wchar_t title[16] = {};
  ::GetWindowTextW(handle, title, 16);
  EXPECT_STREQ(title, L"Keldan");

  // The monitor's DPI, as the system reports it to this process.
  const double scale = keldan::runner::ScaleFactorForDpi(::GetDpiForSystem());
  RECT outer{};
  ::GetWindowRect(handle, &outer);
  EXPECT_EQ(outer.left, keldan::runner::ScaleLogicalValue(10, scale));
  EXPECT_EQ(outer.top, keldan::runner::ScaleLogicalValue(10, scale));
  EXPECT_EQ(outer.right - outer.left, keldan::runner::ScaleLogicalValue(1280, scale));
  EXPECT_EQ(outer.bottom - outer.top, keldan::runner::ScaleLogicalValue(800, scale));

  // ShowWindow's non-zero answer means "was visible before", so only a second
  // call gives true.
  EXPECT_FALSE(window.MakeVisible());
  EXPECT_TRUE(::IsWindowVisible(handle));
  EXPECT_TRUE(window.MakeVisible());
}

TEST(Win32Window, DisposeRunsTheDestroyingHookAgainWhenItDestroysTheWindow) {
  CountingWindow window;
  window.Dispose();
  EXPECT_EQ(window.destroying_calls, 1);

  ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{200, 100}));
  // Open disposes first; the object had no window then.
  window.destroying_calls = 0;
  HWND handle = window.GetHandle();
  window.Dispose();
  // Once from this call, once from the WM_DESTROY that DestroyWindow sends.
  EXPECT_EQ(window.destroying_calls, 2);
  EXPECT_EQ(window.GetHandle(), nullptr);
  EXPECT_FALSE(::IsWindow(handle));
}

TEST(Win32Window, ClassIsRegisteredOnceAndUnregisteredWithTheLastObject) {
  ASSERT_FALSE(ClassRegistered());
  auto first = std::make_unique<CountingWindow>();
  auto second = std::make_unique<CountingWindow>();
  ASSERT_TRUE(first->Open(L"first", LogicalPoint{10, 10}, LogicalSize{200, 100}));
  ASSERT_TRUE(second->Open(L"second", LogicalPoint{30, 30}, LogicalSize{200, 100}));
  EXPECT_TRUE(ClassRegistered());

  // Destroying a native window while another object lives keeps the class.
  ::DestroyWindow(first->GetHandle());
  EXPECT_EQ(first->GetHandle(), nullptr);
  EXPECT_TRUE(ClassRegistered());
  first.reset();
  EXPECT_TRUE(ClassRegistered());

  second.reset();
  EXPECT_FALSE(ClassRegistered());
}

TEST(Win32Window, DestroyingTheWindowPostsQuitOnlyWithExitOnClose) {
  struct Case {
    const char* label;
    bool exit_on_close;
    bool handler_answers_destroy;
    int expected_quit_code;
  };
  const Case cases[] = {
      {"no exit on close", false, false, -1},
      {"exit on close", true, false, 0},
      // Whoever answers WM_DESTROY, the destruction still runs the hook and
      // ends the loop.
      {"exit on close, WM_DESTROY answered by the handler", true, true, 0},
      {"no exit on close, WM_DESTROY answered by the handler", false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TakeQuitMessage();
    CountingWindow window;
    ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{200, 100}));
    window.SetExitOnClose(c.exit_on_close);
    window.answers_destroy = c.handler_answers_destroy;
    window.destroying_calls = 0;
    // WM_CLOSE is left to default processing, which destroys the window.
    ::SendMessageW(window.GetHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.GetHandle(), nullptr);
    EXPECT_EQ(window.destroying_calls, 1);
    EXPECT_EQ(TakeQuitMessage(), c.expected_quit_code);
  }
}

TEST(Win32Window, ContentFillsTheClientAreaHasTheFocusAndTheWindowTakesTheSuggestedDpiRect) {
  CountingWindow window;
  ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{400, 300}));
  HWND handle = window.GetHandle();
  HWND content = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, handle,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(content, nullptr);
  window.AttachContent(content);
  EXPECT_EQ(::GetParent(content), handle);

  auto expect_content_fills_client = [&]() {
    RECT client{};
    ::GetClientRect(handle, &client);
    RECT child{};
    ::GetWindowRect(content, &child);
    EXPECT_EQ(child.right - child.left, client.right - client.left);
    EXPECT_EQ(child.bottom - child.top, client.bottom - client.top);
  };
  expect_content_fills_client();
  EXPECT_EQ(::GetFocus(), content);

  // Activation hands the focus to the content, not to the frame (which the
  // default processing would focus).
  window.MakeVisible();
  ::SetFocus(handle);
  ASSERT_EQ(::GetFocus(), handle);
  EXPECT_EQ(::SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  EXPECT_EQ(::GetFocus(), content);

  ::SetWindowPos(handle, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  expect_content_fills_client();

  RECT suggested{50, 60, 50 + 700, 60 + 500};
  EXPECT_EQ(::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120),
                           reinterpret_cast<LPARAM>(&suggested)),
            0);
  RECT outer{};
  ::GetWindowRect(handle, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_EQ(outer.right, suggested.right);
  EXPECT_EQ(outer.bottom, suggested.bottom);
  expect_content_fills_client();
}

TEST(Win32Window, ALaterWindowCreationMessageNeitherRebindsNorCrashes) {
  CountingWindow window;
  CountingWindow other;
  ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{200, 100}));
  HWND handle = window.GetHandle();
  CREATESTRUCTW naming_other{};
  naming_other.lpCreateParams = &other;
  struct Case {
    const char* label;
    LPARAM lparam;
  };
  const Case cases[] = {
      {"without a CREATESTRUCTW", 0},
      {"naming another object", reinterpret_cast<LPARAM>(&naming_other)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(::SendMessageW(handle, WM_NCCREATE, 0, c.lparam), 0);
    EXPECT_EQ(window.GetHandle(), handle);
    EXPECT_EQ(other.GetHandle(), nullptr);
  }
  // The window still reaches its own object.
  ::SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_EQ(window.GetHandle(), nullptr);
}

TEST(Win32Window, MessagesForAWindowWithoutAnObjectGetDefaultProcessing) {
  CountingWindow window;  // keeps the class registered
  ASSERT_TRUE(window.Open(L"Keldan", LogicalPoint{10, 10}, LogicalSize{200, 100}));
  // A window of the class created without an owning object.
  HWND orphan = ::CreateWindowExW(0, kClassName, L"orphan", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(::SendMessageW(orphan, WM_SIZE, 0, 0), 0);
  EXPECT_TRUE(::DestroyWindow(orphan));
  EXPECT_NE(window.GetHandle(), nullptr);
}

}  // namespace
