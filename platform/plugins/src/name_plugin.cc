// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// One stand-in plugin library. Built once per plugin with
// KELDAN_PLUGIN_REGISTRAR_NAME (the registrar name) and KELDAN_PLUGIN_ENTRY
// (the entry function's name). Registering binds the channel
// "keldan.plugins/<registrar name>", which answers every message with the
// registrar name as UTF-8 text, so that tests can see the plugin registered.
#include <flutter_messenger.h>
#include <flutter_plugin_registrar.h>
#include <plugin_entries.h>

#include <cstring>

namespace {

constexpr char kRegistrarName[] = KELDAN_PLUGIN_REGISTRAR_NAME;
constexpr char kChannel[] = "keldan.plugins/" KELDAN_PLUGIN_REGISTRAR_NAME;

void AnswerWithName(FlutterDesktopMessengerRef messenger, const FlutterDesktopMessage* message,
                    void* user_data) {
  (void)user_data;
  FlutterDesktopMessengerSendResponse(messenger, message->response_handle,
                                      reinterpret_cast<const uint8_t*>(kRegistrarName),
                                      std::strlen(kRegistrarName));
}

}  // namespace

extern "C" void KELDAN_PLUGIN_ENTRY(FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) return;
  FlutterDesktopMessengerSetCallback(FlutterDesktopPluginRegistrarGetMessenger(registrar), kChannel,
                                     &AnswerWithName, nullptr);
}
