// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/app_connection.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace keldan::embedding {
namespace {

// Message ids are unique in the process, so that a response handle of one
// engine never answers a message of another.
std::atomic<uint64_t> next_message_id{1};

// Turns the engine pointer that the application passes back into the object; the constructor
// stored this in host_.engine as the same type, so the cast round-trips.
AppConnection* FromHost(void* engine) { return static_cast<AppConnection*>(engine); }

}  // namespace

// Fills the function table that the application calls through. host_.engine holds this object's
// own address, so the object must stay where it was built while the application can still call.
AppConnection::AppConnection(HWND wake_window, UINT wake_message)
    : wake_window_(wake_window), wake_message_(wake_message) {
  host_.struct_size = sizeof(host_);
  host_.engine = this;
  host_.send_message = &SendMessageThunk;
  host_.render_text = &RenderTextThunk;
  host_.request_close = &RequestCloseThunk;
  host_.wait_for_shutdown = &WaitForShutdownThunk;
}

// Stores the arguments before CreateThread because ThreadMain reads them without the lock. Once
// thread_ is valid a second call is refused, so they are not rewritten under the running thread; a
// failed CreateThread leaves Start open to another try.
bool AppConnection::Start(FlutterAppMainFunction app_main, const std::string& entrypoint,
                          const std::vector<std::string>& arguments) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (thread_.valid() || shutting_down_ || app_main == nullptr) return false;
  app_main_ = app_main;
  entrypoint_ = entrypoint;
  arguments_ = arguments;
  thread_.reset(CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr));
  return thread_.valid();
}

bool AppConnection::started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.valid();
}

DWORD WINAPI AppConnection::ThreadMain(void* self) {
  auto* connection = static_cast<AppConnection*>(self);
  std::vector<const char*> argv;
  // The pointers borrow from arguments_, which must outlive app_main_. The closing null is not
  // counted in argc: two arguments give argc 2 and three entries in argv.
  for (const std::string& argument : connection->arguments_) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  connection->app_main_(&connection->host_, connection->entrypoint_.c_str(),
                        static_cast<int>(connection->arguments_.size()), argv.data());
  return 0;
}

// Clears wake_posted_ in the same locked step that empties the queue, so the next event posts a
// new wake message. Left set, it would keep later events from waking the platform thread.
std::deque<AppEvent> AppConnection::TakeEvents() {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_posted_ = false;
  has_events_.store(false, std::memory_order_relaxed);
  std::deque<AppEvent> events;
  events.swap(events_);
  return events;
}

void AppConnection::BeginServing() {
  std::lock_guard<std::mutex> lock(mutex_);
  serving_ = true;
}

// Events queued while serving_ was set posted no wake message, so any left over would sit
// unnoticed. Setting wake_posted_ under the lock keeps a concurrent Queue from posting a second
// one.
void AppConnection::EndServing() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = false;
    if (!events_.empty() && !wake_posted_) {
      wake_posted_ = true;
      wake = true;
    }
  }
  if (wake) PostMessageW(wake_window_, wake_message_, 0, 0);
}

void AppConnection::QueueRedraw() {
  AppEvent event;
  event.kind = AppEvent::Kind::kRedraw;
  Queue(std::move(event));
}

bool AppConnection::Queue(AppEvent event) { return Queue(std::move(event), std::nullopt); }

bool AppConnection::Queue(AppEvent event, std::optional<PendingReply> reply) {
  bool wake = false;
  {
    // The reply is registered together with its message, so that the
    // platform thread never sees a message whose reply it cannot find, and a
    // message refused at shutdown never has its reply called.
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutting_down_) return false;
    const uint64_t id = event.message_id;
    events_.push_back(std::move(event));
    if (reply) {
      // Inserting into the map can throw after the event is already queued. Taking the event back
      // out keeps the two containers in step, and SendMessageFromApp then reports an allocation
      // failure as false.
      try {
        pending_[id] = *reply;
      } catch (...) {
        events_.pop_back();
        throw;
      }
    }
    // The release store pairs with the acquire load in HasEvents, which reads the flag without the
    // lock.
    has_events_.store(true, std::memory_order_release);
    // One wake message covers a whole batch: three events queued before the next TakeEvents post
    // it once.
    if (!wake_posted_ && !serving_) {
      wake_posted_ = true;
      wake = true;
    }
  }
  if (wake) PostMessageW(wake_window_, wake_message_, 0, 0);
  return true;
}

// The entry is removed under the lock, so of two racing calls for one id just one finds it. The
// callback runs after the lock is released, since it may send another message and mutex_ is not
// recursive.
bool AppConnection::Respond(uint64_t message_id, const uint8_t* data, size_t size) {
  PendingReply pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(message_id);
    if (it == pending_.end()) return false;
    pending = it->second;
    pending_.erase(it);
  }
  if (pending.reply != nullptr) {
    pending.reply(size == 0 ? nullptr : data, size == 0 ? 0 : size, pending.user_data);
  }
  return true;
}

// Messages still in events_ also have an entry in pending_, so dropping the queue loses no reply.
// The flag is set before the callbacks run, so a message sent from inside one is refused instead
// of being left waiting.
void AppConnection::Shutdown() {
  std::map<uint64_t, PendingReply> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutting_down_) return;
    shutting_down_ = true;
    events_.clear();
    has_events_.store(false, std::memory_order_relaxed);
    pending.swap(pending_);
  }
  for (auto& entry : pending) {
    if (entry.second.reply != nullptr) entry.second.reply(nullptr, 0, entry.second.user_data);
  }
  shutdown_signal_.notify_all();
}

// Waits without the lock, because the application thread needs it to finish its own calls. This
// does not ask the application to stop; that is Shutdown's part.
bool AppConnection::Join(DWORD timeout_ms) {
  HANDLE thread = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.valid()) thread = thread_.get();
  }
  if (thread == nullptr) return true;
  return WaitForSingleObject(thread, timeout_ms) == WAIT_OBJECT_0;
}

bool AppConnection::SendMessageFromApp(const char* channel, const uint8_t* data, size_t size,
                                       FlutterAppReplyCallback reply, void* user_data) {
  // Null data is accepted with size 0, as an empty message.
  if (channel == nullptr || (data == nullptr && size != 0)) return false;
  try {
    AppEvent event;
    event.kind = AppEvent::Kind::kMessage;
    event.channel = channel;
    if (size != 0) event.data.assign(data, data + size);
    // Relaxed order is enough, as the counter only has to give distinct values; mutex_ orders the
    // queue itself.
    const uint64_t id = next_message_id.fetch_add(1, std::memory_order_relaxed);
    event.message_id = id;
    return Queue(std::move(event), PendingReply{reply, user_data});
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool AppConnection::WaitForShutdown(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A zero timeout only asks: a timed wait, even one already past its end,
  // sleeps about a millisecond under Wine, and the application asks before
  // every step it takes.
  if (timeout_ms == 0) return shutting_down_;
  // UINT32_MAX waits without limit. Any other nonzero value is a bound: 250 gives false after
  // about 250 ms if shutdown has not begun. The predicate also covers spurious wakeups.
  if (timeout_ms == UINT32_MAX) {
    shutdown_signal_.wait(lock, [this] { return shutting_down_; });
    return true;
  }
  return shutdown_signal_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                   [this] { return shutting_down_; });
}

bool AppConnection::SendMessageThunk(void* engine, const char* channel, const uint8_t* data,
                                     size_t size, FlutterAppReplyCallback reply, void* user_data) {
  if (engine == nullptr) return false;
  return FromHost(engine)->SendMessageFromApp(channel, data, size, reply, user_data);
}

void AppConnection::RenderTextThunk(void* engine, const char* utf8_text) {
  if (engine == nullptr) return;
  try {
    AppEvent event;
    event.kind = AppEvent::Kind::kFrame;
    // Null text still queues a frame, with empty text.
    if (utf8_text != nullptr) event.text = utf8_text;
    FromHost(engine)->Queue(std::move(event));
  } catch (const std::bad_alloc&) {
    // The frame is dropped; the application keeps running.
  }
}

void AppConnection::RequestCloseThunk(void* engine) {
  if (engine == nullptr) return;
  AppEvent event;
  event.kind = AppEvent::Kind::kClose;
  FromHost(engine)->Queue(std::move(event));
}

bool AppConnection::WaitForShutdownThunk(void* engine, uint32_t timeout_ms) {
  // Without an engine, shutdown counts as begun, so an application loop that polls this ends.
  if (engine == nullptr) return true;
  return FromHost(engine)->WaitForShutdown(timeout_ms);
}

}  // namespace keldan::embedding
