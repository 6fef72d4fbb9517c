// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/message_router.h"

#include <new>
#include <utility>

#include "base/brief_watch.h"
#include "platform/flutter_windows/src/module.h"

namespace keldan::embedding {
namespace {

constexpr wchar_t kWakeWindowClass[] = L"KELDAN_ENGINE_WAKE";

// A response handle is the application message's id, which the connection
// knows the reply of.
const FlutterDesktopMessageResponseHandle* HandleFromId(uint64_t id) {
  return reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(static_cast<uintptr_t>(id));
}

uint64_t IdFromHandle(const FlutterDesktopMessageResponseHandle* handle) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

MessageRouter::MessageRouter(Client* client, FlutterDesktopMessengerRef messenger,
                             EngineInstruments* instruments)
    : client_(client), messenger_(messenger), instruments_(instruments) {}

MessageRouter::~MessageRouter() {
  // No dispatch reaches this object any more, even from inside the window's
  // own procedure, which may be where the last owner lets go.
  if (wake_window_.valid()) SetWindowLongPtrW(wake_window_.get(), GWLP_USERDATA, 0);
}

bool MessageRouter::RegisterWakeClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &MessageRouter::WakeWindowProc;
    window_class.hInstance = ModuleHandle();
    window_class.lpszClassName = kWakeWindowClass;
    return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

bool MessageRouter::Start(std::weak_ptr<void> owner) {
  // A message-only window on the platform thread: posting to it is how other
  // threads hand work to the platform thread.
  wake_window_.reset(CreateWindowExW(0, kWakeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ModuleHandle(), nullptr));
  if (!wake_window_.valid()) return false;
  owner_ = std::move(owner);
  SetWindowLongPtrW(wake_window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void MessageRouter::Connect(AppConnection* connection) { connection_ = connection; }

void MessageRouter::RequestRedraw() {
  redraw_requested_ = true;
  Wake();
}

void MessageRouter::Close() {
  closed_ = true;
  connection_ = nullptr;
  std::deque<HostMessage> host_messages;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    accepting_ = false;
    host_messages.swap(host_messages_);
    handlers_.clear();
  }
  for (HostMessage& message : host_messages) {
    if (message.reply != nullptr) message.reply(nullptr, 0, message.user_data);
  }
}

bool MessageRouter::SendToApp(const char* channel, const uint8_t* message, size_t size,
                              FlutterDesktopBinaryReply reply, void* user_data) {
  if (channel == nullptr || (message == nullptr && size != 0)) return false;
  bool wake = false;
  try {
    HostMessage host_message{channel, std::vector<uint8_t>(message, message + size), reply,
                             user_data};
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accepting_) return false;
    host_messages_.push_back(std::move(host_message));
    wake = !wake_posted_;
    wake_posted_ = true;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (wake) PostMessageW(wake_window_.get(), kWakeMessage, 0, 0);
  return true;
}

void MessageRouter::SetCallback(const char* channel, FlutterDesktopMessageCallback callback,
                                void* user_data) {
  if (channel == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (callback == nullptr) {
    handlers_.erase(channel);
  } else {
    handlers_[channel] = Handler{callback, user_data};
  }
}

void MessageRouter::SendResponse(const FlutterDesktopMessageResponseHandle* handle,
                                 const uint8_t* data, size_t size) {
  if (handle == nullptr || connection_ == nullptr || (data == nullptr && size != 0)) return;
  connection_->Respond(IdFromHandle(handle), data, size);
}

void MessageRouter::Wake() {
  if (wake_window_.valid()) PostMessageW(wake_window_.get(), kWakeMessage, 0, 0);
}

LRESULT CALLBACK MessageRouter::WakeWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == kWakeMessage) {
    auto* router = reinterpret_cast<MessageRouter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (router != nullptr) {
      // The owner, and with it this router, lives until the dispatch is over,
      // even when a handler tears the engine down and its host lets go.
      const std::shared_ptr<void> owner = router->owner_.lock();
      if (owner != nullptr) router->DispatchQueued();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void MessageRouter::DispatchQueued() {
  ++dispatch_depth_;
  std::deque<HostMessage> host_messages;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    host_messages.swap(host_messages_);
    wake_posted_ = false;
  }
  if (connection_ != nullptr) HandleAppEvents(connection_->TakeEvents());
  for (HostMessage& message : host_messages) {
    // After a teardown inside this dispatch the replies are still owed.
    AnswerHostMessage(message);
  }
  RedrawIfRequested();
  // A dispatch inside a handler's own message loop returns to it at once.
  if (dispatch_depth_ == 1) KeepServingApplication();
  --dispatch_depth_;
}

void MessageRouter::HandleAppEvents(std::deque<AppEvent> events) {
  for (AppEvent& event : events) {
    if (closed_) return;
    switch (event.kind) {
      case AppEvent::Kind::kMessage:
        DeliverAppMessage(event);
        break;
      case AppEvent::Kind::kFrame:
        client_->ShowFrame(std::move(event.text));
        break;
      case AppEvent::Kind::kClose:
        client_->CloseWindow();
        break;
      case AppEvent::Kind::kRedraw:
        redraw_requested_ = true;
        break;
    }
  }
}

void MessageRouter::RedrawIfRequested() {
  if (!closed_ && redraw_requested_) {
    redraw_requested_ = false;
    client_->Redraw();
  }
}

void MessageRouter::KeepServingApplication() {
  if (closed_ || connection_ == nullptr) return;
  connection_->BeginServing();
  const keldan::Stopwatch slice;
  while (keldan::WatchBriefly(kServeIdleMicros, [this] { return connection_->HasEvents(); })) {
    HandleAppEvents(connection_->TakeEvents());
    if (closed_) return;  // the connection has gone with the engine
    RedrawIfRequested();
    if (slice.ElapsedMicros() >= kServeSliceMicros) break;
  }
  connection_->EndServing();
}

void MessageRouter::DeliverAppMessage(AppEvent& event) {
  std::string own_reply;
  if (instruments_ != nullptr &&
      instruments_->AnswerOwnChannel(event.channel, event.data, &own_reply)) {
    // The answer may have led to the engine's teardown (a WM_CLOSE it sent);
    // the connection has then answered every waiting message already.
    if (!closed_) {
      connection_->Respond(event.message_id, reinterpret_cast<const uint8_t*>(own_reply.data()),
                           own_reply.size());
    }
    return;
  }
  Handler handler{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find(event.channel);
    if (it != handlers_.end()) handler = it->second;
  }
  if (handler.callback == nullptr) {
    connection_->Respond(event.message_id, nullptr, 0);
    return;
  }
  FlutterDesktopMessage message{};
  message.struct_size = sizeof(message);
  message.channel = event.channel.c_str();
  message.message = event.data.empty() ? nullptr : event.data.data();
  message.message_size = event.data.size();
  message.response_handle = HandleFromId(event.message_id);
  handler.callback(messenger_, &message, handler.user_data);
}

void MessageRouter::AnswerHostMessage(HostMessage& message) {
  // The application side takes no messages from the host: a channel that the
  // engine answers itself gets its answer, everything else an empty reply, as
  // a channel without a handler does.
  std::string own_reply;
  if (!closed_ && instruments_ != nullptr &&
      instruments_->AnswerOwnChannel(message.channel, message.data, &own_reply)) {
    if (message.reply != nullptr) {
      message.reply(reinterpret_cast<const uint8_t*>(own_reply.data()), own_reply.size(),
                    message.user_data);
    }
    return;
  }
  if (message.reply != nullptr) message.reply(nullptr, 0, message.user_data);
}

}  // namespace keldan::embedding
