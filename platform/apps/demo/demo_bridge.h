// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What the demo application asks the core bridge, and the readable lines it
// shows for each reply. Pure: builds and is tested natively too.
#ifndef PLATFORM_APPS_DEMO_DEMO_BRIDGE_H_
#define PLATFORM_APPS_DEMO_DEMO_BRIDGE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace keldan::apps::demo {

extern const std::string kInitializeCoreChannel;
extern const std::string kInitializeAppChannel;

// The names of the apps to create: every argument that does not start with "--".
std::vector<std::string> AppNamesFromArguments(const std::vector<std::string>& arguments);

// The initializeCore request (its message is not read: null).
std::vector<uint8_t> InitializeCoreRequest();
// initializeApp for name with every option empty, so that the app module
// completes the required ones from the options file.
std::vector<uint8_t> InitializeAppRequest(const std::string& name);

// Lines describing an initializeCore reply: one line per app, or "(no apps)".
std::vector<std::string> DescribeInitializeCoreReply(const std::vector<uint8_t>& reply);
// Lines describing an initializeApp reply: the app and its options (the API
// key masked), or the error's code and message.
std::vector<std::string> DescribeInitializeAppReply(const std::vector<uint8_t>& reply);

}  // namespace keldan::apps::demo

#endif  // PLATFORM_APPS_DEMO_DEMO_BRIDGE_H_
