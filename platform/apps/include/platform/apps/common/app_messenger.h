// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Blocking request/reply over the engine's application interface, for the
// stand-in applications: send one platform message and wait for its reply.
// It uses only the FlutterAppHost functions, and the wait of reply_slot.h.
#ifndef PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_MESSENGER_H_
#define PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_MESSENGER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flutter_app_host.h"

namespace keldan::apps {

class AppMessenger {
 public:
  enum class Outcome {
    kReplied,   // the reply arrived (it may be empty)
    kTimedOut,  // no reply within the time limit
    kRefused,   // the engine did not accept the message (it is shutting down)
  };

  // The host must outlive this object.
  explicit AppMessenger(const FlutterAppHost* host) : host_(host) {}

  // Sends the message on the channel and waits up to timeout_ms for the reply,
  // which is stored in *reply (emptied first). A reply that comes after the
  // timeout is dropped safely: the state its callback touches is shared with
  // the callback and lives until the callback has run.
  Outcome Request(const std::string& channel, const std::vector<uint8_t>& message,
                  uint32_t timeout_ms, std::vector<uint8_t>* reply) const;

  void Render(const std::string& utf8_text) const;
  void RequestClose() const;
  // True once the engine has begun to shut down; waits up to wait_ms for that.
  bool ShuttingDown(uint32_t wait_ms) const;
  // Returns once the engine has begun to shut down.
  void WaitForShutdown() const;

 private:
  const FlutterAppHost* host_;
};

}  // namespace keldan::apps

#endif  // PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_MESSENGER_H_
