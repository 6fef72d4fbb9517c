// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The entry of a stand-in application library: FlutterAppMain, exported by
// every application that links the target keldan_app_entry (app_entry.cc),
// checks what the engine hands it and runs the application's own
// RunApplication, which each application defines once.
#ifndef PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_ENTRY_H_
#define PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_ENTRY_H_

#include "flutter_app_host.h"

namespace keldan::apps {

// The application itself, on the application's thread: host is the engine's
// (never null, of the size this build knows), argv its argc entry-point
// arguments. It returns when the application ends, which it should not do
// before the engine has begun to shut down. An exception that leaves it ends
// the application quietly: nothing leaves the library as an exception.
void RunApplication(const FlutterAppHost* host, int argc, const char* const* argv);

}  // namespace keldan::apps

#endif  // PLATFORM_APPS_INCLUDE_PLATFORM_APPS_COMMON_APP_ENTRY_H_
