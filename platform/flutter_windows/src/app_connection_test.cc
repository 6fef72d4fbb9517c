// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/app_connection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace keldan::embedding {
namespace {

constexpr UINT kWake = WM_APP + 7;

// A message-only window of this thread that counts the wakes posted to it.
class WakeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // Removes and counts the wake messages posted so far.
  int TakeWakes() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, window_, kWake, kWake, PM_REMOVE)) ++count;
    return count;
  }

  static bool Send(const FlutterAppHost* host, const char* text) {
    return host->send_message(host->engine, "channel", reinterpret_cast<const uint8_t*>(text),
                              std::strlen(text), nullptr, nullptr);
  }

  HWND window_ = nullptr;
};

// The platform thread is woken once per batch while it waits in its message
// loop; while it serves the queue itself no wake is posted, and when it stops
// serving, events that came in after its last look get a wake, so none is
// left waiting in the queue.
TEST_F(WakeWindow, PostsOneWakeForEachBatchTheThreadDoesNotSee) {
  struct Step {
    const char* label;
    bool serving;
    int sends_before_take;  // messages queued, then the queue is taken
    int sends_after_take;   // messages queued after that, before serving ends
    int wakes;              // wakes posted in all
    bool events_left;
  };
  const Step steps[] = {
      {"idle: one wake for a batch of three", false, 3, 0, 1, false},
      {"idle: a batch after a take wakes again", false, 1, 2, 2, true},
      {"serving: nothing after the take", true, 2, 0, 0, false},
      {"serving: messages after the last take", true, 1, 2, 1, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    AppConnection connection(window_, kWake);
    const FlutterAppHost* host = connection.host();
    if (step.serving) connection.BeginServing();
    for (int i = 0; i < step.sends_before_take; ++i) ASSERT_TRUE(Send(host, "before"));
    EXPECT_TRUE(connection.HasEvents());
    EXPECT_EQ(connection.TakeEvents().size(), static_cast<size_t>(step.sends_before_take));
    EXPECT_FALSE(connection.HasEvents());
    for (int i = 0; i < step.sends_after_take; ++i) ASSERT_TRUE(Send(host, "after"));
    if (step.serving) connection.EndServing();
    EXPECT_EQ(TakeWakes(), step.wakes);
    EXPECT_EQ(connection.HasEvents(), step.events_left);
    EXPECT_EQ(connection.TakeEvents().size(), static_cast<size_t>(step.sends_after_take));
    connection.Shutdown();
  }
}

TEST_F(WakeWindow, RefusesMessagesAfterShutdown) {
  AppConnection connection(window_, kWake);
  connection.Shutdown();
  EXPECT_FALSE(Send(connection.host(), "late"));
  EXPECT_FALSE(connection.HasEvents());
  EXPECT_EQ(TakeWakes(), 0);
}

}  // namespace
}  // namespace keldan::embedding
