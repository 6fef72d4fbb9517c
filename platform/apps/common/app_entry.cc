// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/apps/common/app_entry.h"

extern "C" __declspec(dllexport) void FlutterAppMain(const FlutterAppHost* host,
                                                     const char* entrypoint, int argc,
                                                     const char* const* argv) {
  (void)entrypoint;  // an application library has one entry point
  if (host == nullptr || host->struct_size < sizeof(FlutterAppHost)) return;
  try {
    keldan::apps::RunApplication(host, argc, argv);
  } catch (...) {
  }
}
