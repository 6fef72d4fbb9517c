// Blocking request/reply for the stand-in applications.
#include "app_messenger.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace keldan_apps {
namespace {

// The state of one request, shared by the waiting thread and the reply
// callback; whichever lets go last frees it.
struct PendingReply {
  std::mutex mutex;
  std::condition_variable arrived;
  bool done = false;
  std::vector<uint8_t> reply;
};

void OnReply(const uint8_t* data, size_t size, void* user_data) {
  std::unique_ptr<std::shared_ptr<PendingReply>> holder(
      static_cast<std::shared_ptr<PendingReply>*>(user_data));
  PendingReply& pending = **holder;
  {
    std::lock_guard<std::mutex> lock(pending.mutex);
    if (data != nullptr && size > 0) pending.reply.assign(data, data + size);
    pending.done = true;
  }
  pending.arrived.notify_all();
}

}  // namespace

AppMessenger::Outcome AppMessenger::Request(const std::string& channel,
                                            const std::vector<uint8_t>& message,
                                            uint32_t timeout_ms,
                                            std::vector<uint8_t>* reply) const {
  reply->clear();
  auto pending = std::make_shared<PendingReply>();
  auto holder = std::make_unique<std::shared_ptr<PendingReply>>(pending);
  if (!host_->send_message(host_->engine, channel.c_str(), message.data(), message.size(),
                           &OnReply, holder.get())) {
    return Outcome::kRefused;  // the callback will never run: holder frees the state
  }
  holder.release();  // now owned by the callback
  std::unique_lock<std::mutex> lock(pending->mutex);
  if (!pending->arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [&] { return pending->done; })) {
    return Outcome::kTimedOut;
  }
  *reply = std::move(pending->reply);
  return Outcome::kReplied;
}

void AppMessenger::Render(const std::string& utf8_text) const {
  host_->render_text(host_->engine, utf8_text.c_str());
}

void AppMessenger::RequestClose() const { host_->request_close(host_->engine); }

bool AppMessenger::ShuttingDown(uint32_t wait_ms) const {
  return host_->wait_for_shutdown(host_->engine, wait_ms);
}

void AppMessenger::WaitForShutdown() const {
  while (!ShuttingDown(1000)) {
  }
}

}  // namespace keldan_apps
