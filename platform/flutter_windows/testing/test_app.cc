// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// A tiny application library for the embedding's tests. Its entry-point
// arguments are its script, run in order:
//   render:TEXT          submit a frame showing TEXT
//   ask:CHANNEL:PAYLOAD  send PAYLOAD on CHANNEL, wait for the reply, then send
//                        "CHANNEL:" followed by the reply on "test/reply"
//   close                ask the top-level window to close
//   hang                 never return, not even at shutdown
// Then it waits for the engine's shutdown.
#include <string>
#include <vector>

#include "flutter_app_host.h"
#include "platform/apps/common/app_entry.h"
#include "platform/apps/common/app_messenger.h"

namespace {

constexpr uint32_t kReplyTimeoutMs = 10000;

bool StartsWith(const std::string& text, const char* prefix, std::string* rest) {
  const std::string head(prefix);
  if (text.compare(0, head.size(), head) != 0) return false;
  *rest = text.substr(head.size());
  return true;
}

void RunStep(const keldan::apps::AppMessenger& app, const std::string& step) {
  std::string rest;
  if (StartsWith(step, "render:", &rest)) {
    app.Render(rest);
  } else if (StartsWith(step, "ask:", &rest)) {
    const size_t colon = rest.find(':');
    const std::string channel = rest.substr(0, colon);
    const std::string payload = colon == std::string::npos ? "" : rest.substr(colon + 1);
    std::vector<uint8_t> reply;
    app.Request(channel, std::vector<uint8_t>(payload.begin(), payload.end()), kReplyTimeoutMs,
                &reply);
    std::string report = channel + ":" + std::string(reply.begin(), reply.end());
    std::vector<uint8_t> ignored;
    app.Request("test/reply", std::vector<uint8_t>(report.begin(), report.end()), kReplyTimeoutMs,
                &ignored);
  } else if (step == "close") {
    app.RequestClose();
  } else if (step == "hang") {
    for (;;) app.ShuttingDown(60000);
  }
}

}  // namespace

void keldan::apps::RunApplication(const FlutterAppHost* host, int argc, const char* const* argv) {
  keldan::apps::AppMessenger app(host);
  for (int i = 0; i < argc; ++i) {
    if (app.ShuttingDown(0)) break;
    RunStep(app, argv[i] != nullptr ? argv[i] : "");
  }
  app.WaitForShutdown();
}
