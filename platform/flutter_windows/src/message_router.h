// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's message routing. Other threads hand work to the platform
// thread (the thread that created the engine and runs its message loop)
// through a message-only window of that thread: the host's messages for the
// application side, and the application's events from its connection. Each
// dispatch delivers the application's messages to the host's channel handlers,
// answers the host's messages, and passes the application's other requests
// (frames, close, redraw) on to the engine.
//
// Threads: SendToApp, SetCallback and SendResponse may be called from any
// thread (see engine.h for when); everything else belongs to the platform
// thread.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_MESSAGE_ROUTER_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_MESSAGE_ROUTER_H_

#include <flutter_windows.h>
#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "platform/flutter_windows/src/app_connection.h"
#include "platform/flutter_windows/src/engine_instruments.h"

namespace keldan::embedding {

class MessageRouter {
 public:
  // What the application asks of the engine besides messages. Platform
  // thread, inside a dispatch.
  class Client {
   public:
    // The application submitted a frame showing `text`.
    virtual void ShowFrame(std::string text) = 0;
    // The application asked for the top-level window to close.
    virtual void CloseWindow() = 0;
    // A redraw was asked for: present the last frame again.
    virtual void Redraw() = 0;

   protected:
    ~Client() = default;
  };

  // The wake message that other threads post to the platform thread's window.
  static constexpr UINT kWakeMessage = WM_APP + 1;

  // Nothing is routed before Start. `instruments` may be null.
  MessageRouter(Client* client, FlutterDesktopMessengerRef messenger,
                EngineInstruments* instruments);
  ~MessageRouter();
  MessageRouter(const MessageRouter&) = delete;
  MessageRouter& operator=(const MessageRouter&) = delete;

  // Registers the window class of the platform thread's window, once per
  // process. False when it cannot.
  static bool RegisterWakeClass();

  // Makes the platform thread's message-only window. `owner` is held during
  // each dispatch, so that a teardown that a handler causes frees the owner
  // (and this router) only after the dispatch. False when the window cannot
  // be made.
  bool Start(std::weak_ptr<void> owner);
  HWND wake_window() const { return wake_window_.get(); }

  // From now on the application's events come from `connection` (owned by the
  // caller, which keeps it until Close).
  void Connect(AppConnection* connection);

  // Asks for a redraw from the message loop, not inside the caller.
  void RequestRedraw();

  // Part of the engine's teardown, after the messenger stopped taking calls:
  // from now on the host's messages are refused, those still waiting get an
  // empty reply, the handlers are dropped and the connection is let go. A
  // dispatch under way stops delivering, but still answers the host messages
  // it has taken.
  void Close();

  // Messenger operations (any thread).
  // Queues a message for the application side; false when refused.
  bool SendToApp(const char* channel, const uint8_t* message, size_t size,
                 FlutterDesktopBinaryReply reply, void* user_data);
  // Sets (or, with a null callback, removes) the handler of a channel.
  void SetCallback(const char* channel, FlutterDesktopMessageCallback callback, void* user_data);
  // Sends a handler's reply to the application's message.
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

  static LRESULT CALLBACK WakeWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Wake();
  // Runs what the application and the host queued.
  void DispatchQueued();
  // Delivers the application's events in order.
  void HandleAppEvents(std::deque<AppEvent> events);
  void DeliverAppMessage(AppEvent& event);
  void AnswerHostMessage(HostMessage& message);
  // Passes a requested redraw on to the client.
  void RedrawIfRequested();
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

  static constexpr int64_t kServeIdleMicros = 50;
  static constexpr int64_t kServeSliceMicros = 2000;

  Client* const client_;
  const FlutterDesktopMessengerRef messenger_;
  EngineInstruments* const instruments_;
  std::weak_ptr<void> owner_;
  keldan::ScopedWindow wake_window_;

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;  // guarded by mutex_
  std::deque<HostMessage> host_messages_;    // guarded by mutex_
  bool wake_posted_ = false;                 // guarded by mutex_
  bool accepting_ = true;                    // guarded by mutex_

  // Platform thread only (and read by SendResponse while the messenger takes
  // calls, which ends before Close).
  AppConnection* connection_ = nullptr;
  bool redraw_requested_ = false;
  int dispatch_depth_ = 0;
  bool closed_ = false;
};

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_MESSAGE_ROUTER_H_
