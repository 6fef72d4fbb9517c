// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's binary messenger: named channels carrying byte messages between
// the application and the host. All functions may be called from any thread;
// channel callbacks run on the engine's platform (main) thread.
#ifndef PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_MESSENGER_H_
#define PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_MESSENGER_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "flutter_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reference-counted; the engine holds one reference while it lives.
typedef struct FlutterDesktopMessenger* FlutterDesktopMessengerRef;

// Identifies one incoming message that is waiting for its response.
typedef struct FlutterDesktopMessageResponseHandle FlutterDesktopMessageResponseHandle;

// Called with the reply to a message sent with FlutterDesktopMessengerSendWithReply.
// An empty reply has data null and data_size 0.
typedef void (*FlutterDesktopBinaryReply)(const uint8_t* data, size_t data_size, void* user_data);

typedef struct {
  size_t struct_size;
  const char* channel;
  const uint8_t* message;
  size_t message_size;
  // Pass to FlutterDesktopMessengerSendResponse exactly once.
  const FlutterDesktopMessageResponseHandle* response_handle;
} FlutterDesktopMessage;

typedef void (*FlutterDesktopMessageCallback)(FlutterDesktopMessengerRef messenger,
                                              const FlutterDesktopMessage* message,
                                              void* user_data);

// Sends a message to the application with no reply expected.
FLUTTER_EXPORT bool FlutterDesktopMessengerSend(FlutterDesktopMessengerRef messenger,
                                                const char* channel, const uint8_t* message,
                                                size_t message_size);

FLUTTER_EXPORT bool FlutterDesktopMessengerSendWithReply(
    FlutterDesktopMessengerRef messenger, const char* channel, const uint8_t* message,
    size_t message_size, FlutterDesktopBinaryReply reply, void* user_data);

// Answers an incoming message. A handle that was already answered, or that
// belongs to no pending message, is ignored.
FLUTTER_EXPORT void FlutterDesktopMessengerSendResponse(
    FlutterDesktopMessengerRef messenger, const FlutterDesktopMessageResponseHandle* handle,
    const uint8_t* data, size_t data_length);

// Sets (or, with a null callback, removes) the handler of a channel.
FLUTTER_EXPORT void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger,
                                                       const char* channel,
                                                       FlutterDesktopMessageCallback callback,
                                                       void* user_data);

FLUTTER_EXPORT FlutterDesktopMessengerRef
FlutterDesktopMessengerAddRef(FlutterDesktopMessengerRef messenger);

FLUTTER_EXPORT void FlutterDesktopMessengerRelease(FlutterDesktopMessengerRef messenger);

// True while the engine behind the messenger lives. Ask under the lock.
FLUTTER_EXPORT bool FlutterDesktopMessengerIsAvailable(FlutterDesktopMessengerRef messenger);

// Locks the messenger against the engine's teardown; returns the messenger.
FLUTTER_EXPORT FlutterDesktopMessengerRef
FlutterDesktopMessengerLock(FlutterDesktopMessengerRef messenger);

FLUTTER_EXPORT void FlutterDesktopMessengerUnlock(FlutterDesktopMessengerRef messenger);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_MESSENGER_H_
