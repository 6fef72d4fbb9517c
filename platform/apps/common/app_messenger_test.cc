// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/common/app_messenger.h"

#include <gtest/gtest.h>

#include <thread>

namespace keldan::apps {
namespace {

// An engine whose reply behaviour each case chooses. Replies that are held
// back are delivered by Deliver(), as a late engine would.
struct FakeEngine {
  // kReplyAtOnce runs the callback inside Send, kReplyFromThread on a new thread; kHoldBack keeps
  // it for Deliver, and kRefuse drops it.
  enum class Mode { kReplyAtOnce, kReplyFromThread, kHoldBack, kRefuse };
  Mode mode = Mode::kReplyAtOnce;
  std::vector<uint8_t> reply;
  FlutterAppReplyCallback held_callback = nullptr;
  void* held_user_data = nullptr;
  std::thread replier;
  std::string last_channel;
  std::vector<uint8_t> last_message;

  // Clears the callback after use, because OnReply frees its user_data on the first call and a
  // second one would touch freed memory. Without a held callback this does nothing.
  void Deliver() {
    if (held_callback != nullptr) held_callback(reply.data(), reply.size(), held_user_data);
    held_callback = nullptr;
  }

  static bool Send(void* engine, const char* channel, const uint8_t* data, size_t size,
                   FlutterAppReplyCallback callback, void* user_data) {
    auto* self = static_cast<FakeEngine*>(engine);
    self->last_channel = channel;
    self->last_message.assign(data, data + size);
    switch (self->mode) {
      case Mode::kReplyAtOnce:
        // An empty reply goes out as a null pointer with size 0, so the case also covers that
        // form.
        callback(self->reply.empty() ? nullptr : self->reply.data(), self->reply.size(), user_data);
        return true;
      case Mode::kReplyFromThread:
        self->replier = std::thread([self, callback, user_data] {
          callback(self->reply.data(), self->reply.size(), user_data);
        });
        return true;
      case Mode::kHoldBack:
        self->held_callback = callback;
        self->held_user_data = user_data;
        return true;
      case Mode::kRefuse:
        // Returns without touching user_data, which Request still owns after a refusal.
        return false;
    }
    return false;
  }
  static void RenderText(void*, const char*) {}
  static void RequestClose(void*) {}
  static bool WaitForShutdown(void*, uint32_t) { return true; }

  FlutterAppHost Host() {
    // The engine pointer is this object, which Send casts back, so the FakeEngine must stay in
    // place while the host is in use.
    return FlutterAppHost{sizeof(FlutterAppHost), this, &Send, &RenderText, &RequestClose,
                          &WaitForShutdown};
  }
};

TEST(AppMessengerRequest, ReportsHowEachRequestEnded) {
  using Mode = FakeEngine::Mode;
  using Outcome = AppMessenger::Outcome;
  // A timeout of 0 is enough where the reply comes during the send, since it is stored before the
  // wait begins. The threaded case gets ten minutes so that a slow machine cannot turn it into a
  // timeout.
  const struct {
    const char* label;
    Mode mode;
    std::vector<uint8_t> reply;
    uint32_t timeout_ms;
    Outcome outcome;
  } kCases[] = {
      {"reply during the send", Mode::kReplyAtOnce, {1, 2, 3}, 0, Outcome::kReplied},
      {"empty reply", Mode::kReplyAtOnce, {}, 0, Outcome::kReplied},
      {"reply from another thread", Mode::kReplyFromThread, {9}, 600000, Outcome::kReplied},
      {"no reply in time", Mode::kHoldBack, {7}, 0, Outcome::kTimedOut},
      {"engine refuses", Mode::kRefuse, {}, 0, Outcome::kRefused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    FakeEngine engine;
    engine.mode = c.mode;
    engine.reply = c.reply;
    FlutterAppHost host = engine.Host();
    // The stale byte shows that Request empties the vector even when it is refused or times out.
    std::vector<uint8_t> reply = {0xEE};
    EXPECT_EQ(AppMessenger(&host).Request("ch", {4, 5}, c.timeout_ms, &reply), c.outcome);
    EXPECT_EQ(engine.last_channel, "ch");
    EXPECT_EQ(engine.last_message, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(reply, c.outcome == Outcome::kReplied ? c.reply : std::vector<uint8_t>{});
    // Request can return while the replier is still inside the callback; destroying a joinable
    // thread would end the program.
    if (engine.replier.joinable()) engine.replier.join();
    // A reply that comes after the request gave up must find its state alive
    // (the sanitizers of the native build watch this).
    engine.Deliver();
  }
}

}  // namespace
}  // namespace keldan::apps
