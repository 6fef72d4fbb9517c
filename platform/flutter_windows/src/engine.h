// The stand-in engine: runs the application library on a thread of its own,
// delivers its platform messages to the host's channel handlers on the
// platform thread (the thread that created the engine and runs its message
// loop), presents its frames in the view, hands out plugin registrars and
// answers the probe channel.
//
// Threads: the messenger functions (SendToApp, SetCallback, SendResponse) may
// be called from any thread while the caller holds the messenger's lock or the
// engine is known to live; everything else belongs to the platform thread.
#ifndef FLUTTER_WINDOWS_SRC_ENGINE_H_
#define FLUTTER_WINDOWS_SRC_ENGINE_H_

#include <flutter_windows.h>
#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app_connection.h"
#include "messenger.h"
#include "view.h"

namespace embedding {
class Engine;
}  // namespace embedding

struct FlutterDesktopTextureRegistrar {
  embedding::Engine* engine;
};

struct FlutterDesktopPluginRegistrar {
  embedding::Engine* engine;
  std::string name;
  FlutterDesktopOnPluginRegistrarDestroyed destruction_handler = nullptr;
};

namespace embedding {

class Engine {
 public:
  // Null, after a line on standard error, when the asset folder or the ICU
  // data file is missing or the platform thread's window cannot be made.
  // Relative paths in the properties name places in the executable's folder
  // (see bundle_path.h), whatever the working directory is.
  static Engine* Create(const FlutterDesktopEngineProperties& properties);

  // Tears the engine down: the application is told to shut down (its waiting
  // messages get empty replies), the registrars' destruction handlers run, the
  // view goes. The object is freed now, or when the engine's own dispatch that
  // led here has unwound. An application thread that does not end within a
  // few seconds is left behind, with its library still loaded.
  void Destroy();

  // Loads the application library and finds its entry. False, after a line on
  // standard error, when it cannot.
  bool LoadApplication();
  // Starts the loaded application on its thread. False when not loaded or
  // already started.
  bool StartApplication();
  bool application_loaded() const { return app_main_ != nullptr; }

  // Creates the view. False when a window cannot be created.
  bool CreateView(int width, int height);
  View* view() { return view_.get(); }

  FlutterDesktopMessengerRef messenger_ref() {
    return reinterpret_cast<FlutterDesktopMessengerRef>(messenger_);
  }
  FlutterDesktopTextureRegistrarRef texture_registrar() { return &texture_registrar_; }
  // One registrar per distinct name, created on first request. Every lookup
  // is recorded (the probe's "registrations").
  FlutterDesktopPluginRegistrarRef GetRegistrar(const char* name);

  void ReloadSystemFonts() { ++font_reloads_; }
  void SetNextFrameCallback(VoidCallback callback, void* user_data);
  // Presents the last frame again, from the message loop.
  void ForceRedraw();

  bool HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result);
  void AddWindowProcDelegate(FlutterDesktopWindowProcCallback delegate, void* user_data);
  void RemoveWindowProcDelegate(FlutterDesktopWindowProcCallback delegate);

  // Messenger operations (any thread).
  bool SendToApp(const char* channel, const uint8_t* message, size_t size,
                 FlutterDesktopBinaryReply reply, void* user_data);
  void SetCallback(const char* channel, FlutterDesktopMessageCallback callback, void* user_data);
  void SendResponse(const FlutterDesktopMessageResponseHandle* handle, const uint8_t* data,
                    size_t size);

 private:
  struct Handler {
    FlutterDesktopMessageCallback callback;
    void* user_data;
  };
  // A message the host sent to the application side, waiting for its reply.
  struct HostMessage {
    std::string channel;
    std::vector<uint8_t> data;
    FlutterDesktopBinaryReply reply;
    void* user_data;
  };
  struct WindowProcDelegate {
    FlutterDesktopWindowProcCallback callback;
    void* user_data;
  };

  explicit Engine(const FlutterDesktopEngineProperties& properties);
  ~Engine();

  static LRESULT CALLBACK WakeWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Wake();
  // Runs what the application and the host queued, on the platform thread.
  void DispatchQueued();
  void DeliverAppMessage(AppEvent& event);
  void AnswerHostMessage(HostMessage& message);
  // Delivers the application's events in order.
  void HandleAppEvents(std::deque<AppEvent> events);
  // Presents the last frame again when a redraw was asked for.
  void PresentRequestedRedraw();
  // An application that waits for a reply usually sends its next message a
  // few microseconds after it. Waking this thread for that message takes a
  // posted message and a pass through the message loop: under Wine several
  // round trips to the wine server, about 0.1 ms, more than the bridge needs
  // for most requests. So after a dispatch the thread watches the queue for
  // a moment and serves what comes without a wake: until it has stayed empty
  // for kServeIdleMicros, and for kServeSliceMicros at most, so that the
  // window's own messages wait no longer than that. With one processor it
  // only takes what is already queued: the application cannot run meanwhile.
  void KeepServingApplication();
  void Present();
  void RequestClose();
  std::string Probe(const std::string& request);
  void Teardown();

  // What the engine was created from; the paths full, in the executable's
  // folder when they were given relative.
  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string entrypoint_;
  std::vector<std::string> arguments_;

  HWND wake_window_ = nullptr;
  static constexpr UINT kWakeMessage = WM_APP + 1;
  static constexpr int64_t kServeIdleMicros = 50;
  static constexpr int64_t kServeSliceMicros = 2000;
  Messenger* messenger_;  // one reference held until Teardown
  FlutterDesktopTextureRegistrar texture_registrar_{this};

  HMODULE app_library_ = nullptr;
  FlutterAppMainFunction app_main_ = nullptr;
  std::unique_ptr<AppConnection> connection_;
  std::unique_ptr<View> view_;

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;    // guarded by mutex_
  std::deque<HostMessage> host_messages_;      // guarded by mutex_
  bool wake_posted_ = false;                   // guarded by mutex_
  bool accepting_ = true;                      // guarded by mutex_

  // Platform thread only.
  std::vector<std::unique_ptr<FlutterDesktopPluginRegistrar>> registrars_;
  std::vector<std::string> lookups_;
  std::vector<WindowProcDelegate> window_proc_delegates_;
  std::map<UINT, LRESULT> answers_;
  VoidCallback next_frame_callback_ = nullptr;
  void* next_frame_user_data_ = nullptr;
  std::string frame_text_;
  bool has_frame_ = false;
  bool redraw_requested_ = false;
  int frames_ = 0;
  int font_reloads_ = 0;
  int dispatch_depth_ = 0;
  bool torn_down_ = false;
};

}  // namespace embedding

#endif  // FLUTTER_WINDOWS_SRC_ENGINE_H_
