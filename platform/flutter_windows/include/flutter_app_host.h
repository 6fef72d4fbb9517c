// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The interface between the engine and a compiled application library
// (data\app.so). The engine loads the library from the AOT library path and
// calls its exported FlutterAppMain on a thread of its own, the application's
// UI thread, with the entry-point name and arguments.
#ifndef PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_APP_HOST_H_
#define PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_APP_HOST_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives the reply to a platform message; data is null and size 0 for an
// empty reply. Runs exactly once per accepted message, on an engine thread.
typedef void (*FlutterAppReplyCallback)(const uint8_t* data, size_t size, void* user_data);

typedef struct FlutterAppHost {
  size_t struct_size;
  void* engine;
  // Sends a platform message on a channel to the host. The engine delivers it
  // on the platform thread to the channel's handler (a channel without one gets
  // an empty reply). Gives false, and never calls reply, once the engine is
  // shutting down.
  bool (*send_message)(void* engine, const char* channel, const uint8_t* data, size_t size,
                       FlutterAppReplyCallback reply, void* user_data);
  // Submits a frame that shows the UTF-8 text (lines split at '\n').
  void (*render_text)(void* engine, const char* utf8_text);
  // Asks the top-level window that holds the view to close.
  void (*request_close)(void* engine);
  // Waits up to timeout_ms for the engine's shutdown; true once it has begun.
  bool (*wait_for_shutdown)(void* engine, uint32_t timeout_ms);
} FlutterAppHost;

// The application's entry, exported under the name "FlutterAppMain". It should
// return soon after the engine begins to shut down.
typedef void (*FlutterAppMainFunction)(const FlutterAppHost* host, const char* entrypoint, int argc,
                                       const char* const* argv);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_APP_HOST_H_
