// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's side of the link with the application library: the
// FlutterAppHost that the application calls, the application's thread, the
// queue of what the application asked for (delivered to the platform thread),
// and the application's messages that still wait for their reply.
//
// Everything the application calls may run on any thread. The queue is drained
// on the platform thread. After Shutdown the application's calls fail or do
// nothing, so a connection whose application thread did not end can be left
// alive (leaked) without harm.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_APP_CONNECTION_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_APP_CONNECTION_H_

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "flutter_app_host.h"

namespace keldan::embedding {

// One request of the application, in the order made.
struct AppEvent {
  enum class Kind { kMessage, kFrame, kClose, kRedraw };
  Kind kind;
  uint64_t message_id = 0;    // kMessage: identifies the reply
  std::string channel;        // kMessage
  std::vector<uint8_t> data;  // kMessage
  std::string text;           // kFrame
};

class AppConnection {
 public:
  // wake_message is posted to wake_window when an event enters an empty queue.
  AppConnection(HWND wake_window, UINT wake_message);
  AppConnection(const AppConnection&) = delete;
  AppConnection& operator=(const AppConnection&) = delete;

  const FlutterAppHost* host() const { return &host_; }

  // Runs app_main on a thread of its own with copies of the arguments. False
  // when the thread cannot start, when it was started before, or after Shutdown.
  bool Start(FlutterAppMainFunction app_main, const std::string& entrypoint,
             const std::vector<std::string>& arguments);
  bool started() const;

  // Platform thread: takes every queued event.
  std::deque<AppEvent> TakeEvents();

  // Platform thread: between BeginServing and EndServing the platform thread
  // watches HasEvents itself, so queued events post no wake message. EndServing
  // posts one when events came in after the last TakeEvents.
  void BeginServing();
  void EndServing();
  // Any thread, without the lock: whether events wait to be taken.
  bool HasEvents() const { return has_events_.load(std::memory_order_acquire); }

  // Queues a redraw request (the platform thread asks itself, to run it later
  // from the message loop rather than inside the caller).
  void QueueRedraw();

  // Answers the application's message once: the reply callback runs on the
  // calling thread. False when the message is not waiting (already answered,
  // unknown id, or shut down).
  bool Respond(uint64_t message_id, const uint8_t* data, size_t size);

  // From here on the application's calls fail or do nothing; every message
  // that still waits gets an empty reply, and wait_for_shutdown wakes.
  void Shutdown();

  // Waits for the application thread to end; true when it has ended or never
  // started.
  bool Join(DWORD timeout_ms);

 private:
  struct PendingReply {
    FlutterAppReplyCallback reply;
    void* user_data;
  };

  static bool SendMessageThunk(void* engine, const char* channel, const uint8_t* data, size_t size,
                               FlutterAppReplyCallback reply, void* user_data);
  static void RenderTextThunk(void* engine, const char* utf8_text);
  static void RequestCloseThunk(void* engine);
  static bool WaitForShutdownThunk(void* engine, uint32_t timeout_ms);
  static DWORD WINAPI ThreadMain(void* self);

  bool SendMessageFromApp(const char* channel, const uint8_t* data, size_t size,
                          FlutterAppReplyCallback reply, void* user_data);
  // Adds an event unless shut down; false after Shutdown.
  bool Queue(AppEvent event);
  bool Queue(AppEvent event, std::optional<PendingReply> reply);
  bool WaitForShutdown(uint32_t timeout_ms);

  FlutterAppHost host_;
  const HWND wake_window_;
  const UINT wake_message_;

  mutable std::mutex mutex_;
  std::condition_variable shutdown_signal_;
  bool shutting_down_ = false;                // guarded by mutex_
  bool wake_posted_ = false;                  // guarded by mutex_
  bool serving_ = false;                      // guarded by mutex_
  std::deque<AppEvent> events_;               // guarded by mutex_
  std::atomic<bool> has_events_{false};       // written under mutex_
  std::map<uint64_t, PendingReply> pending_;  // guarded by mutex_
  keldan::ScopedHandle thread_;               // guarded by mutex_

  // The application thread's arguments; set before the thread starts.
  FlutterAppMainFunction app_main_ = nullptr;
  std::string entrypoint_;
  std::vector<std::string> arguments_;
};

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_APP_CONNECTION_H_
