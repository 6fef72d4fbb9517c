// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The stand-in engine: runs the application library on a thread of its own,
// presents its frames in the view and hands out plugin registrars. Its
// messages travel through the message router (message_router.h). This file
// and engine.cc hold the engine's life cycle: creation, loading and starting
// the application, the view, and teardown.
//
// Threads: the messenger operations (router().SendToApp, SetCallback,
// SendResponse) may be called from any thread while the caller holds the
// messenger's lock or the engine is known to live; everything else belongs to
// the platform thread (the thread that created the engine and runs its
// message loop).
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_H_

#include <flutter_windows.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "base/status.h"
#include "platform/flutter_windows/src/app_connection.h"
#include "platform/flutter_windows/src/engine_instruments.h"
#include "platform/flutter_windows/src/message_router.h"
#include "platform/flutter_windows/src/messenger.h"
#include "platform/flutter_windows/src/view.h"

namespace keldan::embedding {
class Engine;
}  // namespace keldan::embedding

struct FlutterDesktopTextureRegistrar {
  keldan::embedding::Engine* engine;
};

struct FlutterDesktopPluginRegistrar {
  keldan::embedding::Engine* engine;
  std::string name;
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler = nullptr;
};

namespace keldan::embedding {

// Writes "Engine: " and what went wrong as one line to standard error, as the
// embedding tells of what stops it.
void ReportEngineFailure(const std::string& text);

class Engine final : private MessageRouter::Client {
 public:
  // Fails, saying why, when the asset folder or the ICU data file is missing
  // or the platform thread's window cannot be made. Relative paths in the
  // properties name places in the executable's folder (see bundle_path.h),
  // whatever the working directory is.
  //
  // The engine lives while the returned pointer or a copy of it is held, and
  // for as long as one of its own dispatches runs.
  static keldan::StatusOr<std::shared_ptr<Engine>> Create(
      const FlutterDesktopEngineProperties& properties);

  // Destroys the engine if Destroy has not.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Tears the engine down: the application is told to shut down (its waiting
  // messages get empty replies), the registrars' destruction handlers run, the
  // view goes. The object itself is freed with its last owner, which is never
  // before the engine's own dispatch that led here has unwound. An
  // application thread that does not end within a few seconds is left behind,
  // with its library still loaded. Later calls do nothing.
  void Destroy();

  // Loads the application library and finds its entry (succeeds at once when
  // it is loaded already). Fails, saying why, when it cannot.
  keldan::Status LoadApplication();
  // Starts the loaded application on its thread. Fails when it is not loaded,
  // was started already, the engine is torn down or the thread cannot start.
  keldan::Status StartApplication();

  // Creates the view. Fails when a window cannot be created.
  keldan::Status CreateView(int width, int height);
  View* view() { return view_.get(); }

  MessageRouter& router() { return router_; }
  FlutterDesktopMessengerRef messenger_ref() {
    return reinterpret_cast<FlutterDesktopMessengerRef>(messenger_.get());
  }
  FlutterDesktopTextureRegistrarRef texture_registrar() { return &texture_registrar_; }
  // One registrar per distinct name, created on first request.
  FlutterDesktopPluginRegistrarRef GetRegistrar(const char* name);

  void ReloadSystemFonts();
  void SetNextFrameCallback(VoidCallback callback, void* user_data);
  // Presents the last frame again, from the message loop.
  void ForceRedraw() { router_.RequestRedraw(); }

  bool HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result);
  void AddWindowProcDelegate(FlutterDesktopWindowProcCallback delegate, void* user_data);
  void RemoveWindowProcDelegate(FlutterDesktopWindowProcCallback delegate);

 private:
  struct WindowProcDelegate {
    FlutterDesktopWindowProcCallback callback;
    void* user_data;
  };

  explicit Engine(const FlutterDesktopEngineProperties& properties);

  // MessageRouter::Client: the application's requests besides messages.
  void ShowFrame(std::string text) override;
  void CloseWindow() override;
  void Redraw() override;

  void Present();
  // Tells the instruments, if any, that a start-up step is done.
  void StepDone(StartupStep step);

  // What the engine was created from; the paths full, in the executable's
  // folder when they were given relative.
  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string entrypoint_;
  std::vector<std::string> arguments_;

  MessengerReference messenger_;  // held until Destroy
  FlutterDesktopTextureRegistrar texture_registrar_{this};
  // Null in the library that ships. Kept until the engine is freed: an
  // instrument may still run when its call led to the teardown.
  std::unique_ptr<EngineInstruments> instruments_;
  MessageRouter router_;

  keldan::ScopedModule app_library_;
  FlutterAppMainFunction app_main_ = nullptr;
  std::unique_ptr<AppConnection> connection_;
  std::unique_ptr<View> view_;

  // Platform thread only.
  std::vector<std::unique_ptr<FlutterDesktopPluginRegistrar>> registrars_;
  std::vector<WindowProcDelegate> window_proc_delegates_;
  VoidCallback next_frame_callback_ = nullptr;
  void* next_frame_user_data_ = nullptr;
  std::string frame_text_;
  bool has_frame_ = false;
  bool torn_down_ = false;
};

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_ENGINE_H_
