// The smallest window program of our own, the yardstick of the start-up
// benchmark: it opens a top-level window, shows it, and closes it when its first
// paint is done, then exits with 0. Class "KELDAN_BENCH_WINDOW", title
// "Keldan bench".
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"KELDAN_BENCH_WINDOW";
constexpr wchar_t kTitle[] = L"Keldan bench";

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  static bool painted = false;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (!painted) {
        painted = true;
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kClassName;
  if (RegisterClassW(&window_class) == 0) return 1;

  HWND window = CreateWindowW(kClassName, kTitle, WS_OVERLAPPEDWINDOW, 10, 10, 1280, 800, nullptr,
                              nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
