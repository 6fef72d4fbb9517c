// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The demo application: the bundle's default stand-in for compiled application
// code. It shows in the window what it got and what it does, then stays until
// the user closes the window. Its entry is app_entry.h's.
#include <cstdint>
#include <string>
#include <vector>

#include "base/display_text.h"
#include "flutter_app_host.h"
#include "platform/apps/common/app_entry.h"
#include "platform/apps/common/app_messenger.h"
#include "platform/apps/demo/demo_bridge.h"
#include "platform/apps/demo/demo_report.h"

namespace keldan::apps::demo {
namespace {

void RunDemo(const FlutterAppHost* host, int argc, const char* const* argv) {
  keldan::apps::AppMessenger app(host);
  std::vector<std::string> arguments;
  for (int i = 0; argv != nullptr && i < argc; ++i) arguments.push_back(argv[i] ? argv[i] : "");
  DemoReport report(arguments);
  app.Render(report.Text());

  // Lists the apps, creates one app per name argument, lists them again; the
  // window shows every answer as it comes.
  constexpr uint32_t kReplyTimeoutMs = 10000;
  std::vector<uint8_t> reply;
  auto ask = [&](const std::string& channel, const std::vector<uint8_t>& message) {
    switch (app.Request(channel, message, kReplyTimeoutMs, &reply)) {
      case keldan::apps::AppMessenger::Outcome::kReplied:
        return true;
      case keldan::apps::AppMessenger::Outcome::kTimedOut:
        report.AddBlock(channel, {"no answer within 10 seconds"});
        return false;
      case keldan::apps::AppMessenger::Outcome::kRefused:
        break;
    }
    return false;
  };
  const std::vector<std::string> names = AppNamesFromArguments(arguments);
  if (ask(kInitializeCoreChannel, InitializeCoreRequest())) {
    report.AddBlock("Apps at start:", DescribeInitializeCoreReply(reply));
    app.Render(report.Text());
  }
  for (const std::string& name : names) {
    if (!ask(kInitializeAppChannel, InitializeAppRequest(name))) break;
    report.AddBlock("initializeApp " + keldan::Quote(name) + ":",
                    DescribeInitializeAppReply(reply));
    app.Render(report.Text());
  }
  if (!names.empty() && ask(kInitializeCoreChannel, InitializeCoreRequest())) {
    report.AddBlock("Apps now:", DescribeInitializeCoreReply(reply));
  }
  app.Render(report.Text());
  app.WaitForShutdown();
}

}  // namespace
}  // namespace keldan::apps::demo

void keldan::apps::RunApplication(const FlutterAppHost* host, int argc, const char* const* argv) {
  keldan::apps::demo::RunDemo(host, argc, argv);
}
