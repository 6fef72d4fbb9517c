// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The embedding library's exported C functions: thin forwards to the engine,
// its messenger, registrars and view.
#include <flutter_windows.h>
#include <shellscalingapi.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/flutter_windows/src/engine.h"
#include "platform/flutter_windows/src/messenger.h"

// What the host holds for an engine: the engine's owning reference. The
// engine itself may outlive it while one of its dispatches unwinds.
struct FlutterDesktopEngine {
  std::shared_ptr<keldan::embedding::Engine> engine;
};

struct FlutterDesktopViewController {
  FlutterDesktopEngineRef engine;  // owned: destroyed with the controller
};

namespace {

// Dereferences the handle, so the exported functions check for null before they come here.
keldan::embedding::Engine* ToEngine(FlutterDesktopEngineRef engine) { return engine->engine.get(); }

// True on success; a failure is told on standard error.
bool Succeeded(const keldan::Status& status) {
  if (!status.ok()) keldan::embedding::ReportEngineFailure(status.message());
  return status.ok();
}

// Tears the engine down and lets go of the host's reference to it.
void DestroyEngine(FlutterDesktopEngineRef engine) {
  // Called outright instead of leaving it to the destructor: a running dispatch may hold another
  // reference, and then the delete below would free only the handle and put the teardown off.
  engine->engine->Destroy();
  delete engine;
}

// The handle is the Messenger's own address under another type, the reverse of the cast in
// Engine::messenger_ref.
keldan::embedding::Messenger* ToMessenger(FlutterDesktopMessengerRef messenger) {
  return reinterpret_cast<keldan::embedding::Messenger*>(messenger);
}

// Runs body with the messenger's engine while holding the messenger's lock,
// so that the engine cannot be torn down meanwhile; does nothing once it is.
template <typename Body>
void WithEngine(FlutterDesktopMessengerRef messenger, Body&& body) {
  if (messenger == nullptr) return;
  keldan::embedding::Messenger* target = ToMessenger(messenger);
  // The same lock that the exported Lock and Unlock functions work on. It is held until body has
  // returned, and Detach in Engine::Destroy waits for it.
  const std::lock_guard<keldan::embedding::Messenger> hold(*target);
  // The engine is looked up under the lock; a pointer fetched earlier could belong to an engine
  // torn down in between.
  if (keldan::embedding::Engine* engine = target->engine()) body(engine);
}

}  // namespace

extern "C" {

FlutterDesktopEngineRef FlutterDesktopEngineCreate(
    const FlutterDesktopEngineProperties* engine_properties) {
  if (engine_properties == nullptr) return nullptr;
  keldan::StatusOr<std::shared_ptr<keldan::embedding::Engine>> engine =
      keldan::embedding::Engine::Create(*engine_properties);
  if (!Succeeded(engine.status())) return nullptr;
  // If there is no memory for the handle, the engine is not moved out of the local result, which
  // lets go of it on return and so tears it down.
  return new (std::nothrow) FlutterDesktopEngine{std::move(engine).value()};
}

// The handle is freed here and must not be used again; false means only that it was null.
bool FlutterDesktopEngineDestroy(FlutterDesktopEngineRef engine) {
  if (engine == nullptr) return false;
  DestroyEngine(engine);
  return true;
}

bool FlutterDesktopEngineRun(FlutterDesktopEngineRef engine, const char* entry_point) {
  (void)entry_point;  // the application library has one entry point
  if (engine == nullptr) return false;
  keldan::embedding::Engine* target = ToEngine(engine);
  // A failed load skips the start. On a second call the load succeeds at once, but the start
  // reports that the application runs already, so the result is false.
  return Succeeded(target->LoadApplication()) && Succeeded(target->StartApplication());
}

void FlutterDesktopEngineReloadSystemFonts(FlutterDesktopEngineRef engine) {
  if (engine != nullptr) ToEngine(engine)->ReloadSystemFonts();
}

FlutterDesktopPluginRegistrarRef FlutterDesktopEngineGetPluginRegistrar(
    FlutterDesktopEngineRef engine, const char* plugin_name) {
  if (engine == nullptr) return nullptr;
  return ToEngine(engine)->GetRegistrar(plugin_name);
}

FlutterDesktopMessengerRef FlutterDesktopEngineGetMessenger(FlutterDesktopEngineRef engine) {
  // No reference is added: a host that keeps the messenger beyond the engine's life takes its own
  // with FlutterDesktopMessengerAddRef.
  return engine != nullptr ? ToEngine(engine)->messenger_ref() : nullptr;
}

FlutterDesktopTextureRegistrarRef FlutterDesktopEngineGetTextureRegistrar(
    FlutterDesktopEngineRef engine) {
  return engine != nullptr ? ToEngine(engine)->texture_registrar() : nullptr;
}

void FlutterDesktopEngineSetNextFrameCallback(FlutterDesktopEngineRef engine, VoidCallback callback,
                                              void* user_data) {
  if (engine != nullptr) ToEngine(engine)->SetNextFrameCallback(callback, user_data);
}

// Takes over the engine whatever the outcome: on success the controller owns it, and on failure it
// is destroyed before null is returned. The caller must not destroy it in either case.
FlutterDesktopViewControllerRef FlutterDesktopViewControllerCreate(int width, int height,
                                                                   FlutterDesktopEngineRef engine) {
  if (engine == nullptr) return nullptr;
  keldan::embedding::Engine* target = ToEngine(engine);
  // The library is loaded before the view exists so that a missing
  // application costs no window; it starts once the view can show its frames.
  auto* controller = new (std::nothrow) FlutterDesktopViewController{engine};
  // Stops at the first step that fails, and Succeeded reports that one. Without memory for the
  // controller no step is tried at all.
  if (controller == nullptr || !Succeeded(target->LoadApplication()) ||
      !Succeeded(target->CreateView(width, height)) || !Succeeded(target->StartApplication())) {
    // The controller holds the engine as a plain pointer, so deleting it does not free the engine,
    // which needs the separate call below. Deleting a null controller does nothing.
    delete controller;
    DestroyEngine(engine);
    return nullptr;
  }
  return controller;
}

void FlutterDesktopViewControllerDestroy(FlutterDesktopViewControllerRef controller) {
  if (controller == nullptr) return;
  // The engine goes first, as its teardown runs the plugins' destruction handlers, and the
  // controller is still allocated while they run.
  DestroyEngine(controller->engine);
  delete controller;
}

FlutterDesktopEngineRef FlutterDesktopViewControllerGetEngine(
    FlutterDesktopViewControllerRef controller) {
  // Still owned by the controller: passing it to FlutterDesktopEngineDestroy as well would free it
  // twice.
  return controller != nullptr ? controller->engine : nullptr;
}

FlutterDesktopViewRef FlutterDesktopViewControllerGetView(
    FlutterDesktopViewControllerRef controller) {
  if (controller == nullptr) return nullptr;
  // The handle is the View's address, turned back in FlutterDesktopViewGetHWND. It is valid until
  // the engine's teardown removes the view.
  return reinterpret_cast<FlutterDesktopViewRef>(ToEngine(controller->engine)->view());
}

void FlutterDesktopViewControllerForceRedraw(FlutterDesktopViewControllerRef controller) {
  if (controller != nullptr) ToEngine(controller->engine)->ForceRedraw();
}

bool FlutterDesktopViewControllerHandleTopLevelWindowProc(
    FlutterDesktopViewControllerRef controller, HWND hwnd, UINT message, WPARAM wparam,
    LPARAM lparam, LRESULT* result) {
  // False tells the host that nobody answered the message, so its own handling goes on.
  if (controller == nullptr) return false;
  return ToEngine(controller->engine)
      ->HandleTopLevelWindowProc(hwnd, message, wparam, lparam, result);
}

HWND FlutterDesktopViewGetHWND(FlutterDesktopViewRef view) {
  if (view == nullptr) return nullptr;
  return reinterpret_cast<keldan::embedding::View*>(view)->hwnd();
}

UINT FlutterDesktopGetDpiForHWND(HWND hwnd) {
  // GetDpiForWindow gives 0 for an invalid window, so that case and a null one both end at the
  // default of 96. A window on a monitor scaled to 150 percent can give 144.
  UINT dpi = hwnd != nullptr ? GetDpiForWindow(hwnd) : 0;
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

UINT FlutterDesktopGetDpiForMonitor(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  if (monitor != nullptr &&
      SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x != 0) {
    // The effective horizontal and vertical values are the same, so one of them is enough.
    return dpi_x;
  }
  return USER_DEFAULT_SCREEN_DPI;
}

void FlutterDesktopResyncOutputStreams() {
  // This library carries its own C++ stream objects: bind them to the C
  // streams again and clear any failure they saw before a console existed.
  std::ios::sync_with_stdio(true);
  for (std::ios* stream : {static_cast<std::ios*>(&std::cout), static_cast<std::ios*>(&std::cerr),
                           static_cast<std::ios*>(&std::clog)}) {
    // A stream with its failure state set drops whatever is written to it, so without this later
    // output would stay lost even with a console attached.
    stream->clear();
  }
  std::fflush(stdout);
  std::fflush(stderr);
}

// Registrars.

FlutterDesktopMessengerRef FlutterDesktopPluginRegistrarGetMessenger(
    FlutterDesktopPluginRegistrarRef registrar) {
  // The registrar points back at its engine and is freed in that engine's teardown, so a registrar
  // handle must not be used after it.
  return registrar != nullptr ? registrar->engine->messenger_ref() : nullptr;
}

FlutterDesktopTextureRegistrarRef FlutterDesktopRegistrarGetTextureRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  return registrar != nullptr ? registrar->engine->texture_registrar() : nullptr;
}

FlutterDesktopViewRef FlutterDesktopPluginRegistrarGetView(
    FlutterDesktopPluginRegistrarRef registrar) {
  if (registrar == nullptr) return nullptr;
  // Null when the engine has no view, as for a plugin registered before the view is created.
  return reinterpret_cast<FlutterDesktopViewRef>(registrar->engine->view());
}

// Each registrar keeps one handler: a later call replaces it, and null removes it. Engine::Destroy
// calls it with the registrar, which is still valid at that point.
void FlutterDesktopPluginRegistrarSetDestructionHandler(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopOnPluginRegistrarDestroyed callback) {
  if (registrar != nullptr) registrar->destruction_handler = callback;
}

void FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate,
    void* user_data) {
  // The engine keeps delegates by function alone, not by registrar: if two plugins register the
  // same function, the second registration replaces the first together with its user data.
  if (registrar != nullptr) registrar->engine->AddWindowProcDelegate(delegate, user_data);
}

void FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
    FlutterDesktopPluginRegistrarRef registrar, FlutterDesktopWindowProcCallback delegate) {
  if (registrar != nullptr) registrar->engine->RemoveWindowProcDelegate(delegate);
}

int64_t FlutterDesktopTextureRegistrarRegisterExternalTexture(
    FlutterDesktopTextureRegistrarRef texture_registrar, const void* texture_info) {
  (void)texture_registrar;
  (void)texture_info;
  // No texture is registered, whatever is passed in; callers get the same negative id each time.
  return -1;
}

// Messenger.

bool FlutterDesktopMessengerSend(FlutterDesktopMessengerRef messenger, const char* channel,
                                 const uint8_t* message, size_t message_size) {
  // A null reply callback stands for a message whose answer nobody waits for.
  return FlutterDesktopMessengerSendWithReply(messenger, channel, message, message_size, nullptr,
                                              nullptr);
}

bool FlutterDesktopMessengerSendWithReply(FlutterDesktopMessengerRef messenger, const char* channel,
                                          const uint8_t* message, size_t message_size,
                                          FlutterDesktopBinaryReply reply, void* user_data) {
  // Stays false when the messenger is null or its engine is torn down, because the body below is
  // then not run. The body runs before WithEngine returns, so it can write to this local.
  bool sent = false;
  WithEngine(messenger, [&](keldan::embedding::Engine* engine) {
    sent = engine->router().SendToApp(channel, message, message_size, reply, user_data);
  });
  return sent;
}

void FlutterDesktopMessengerSendResponse(FlutterDesktopMessengerRef messenger,
                                         const FlutterDesktopMessageResponseHandle* handle,
                                         const uint8_t* data, size_t data_length) {
  // A response that comes after the teardown is dropped here, and the caller is not told.
  WithEngine(messenger, [&](keldan::embedding::Engine* engine) {
    engine->router().SendResponse(handle, data, data_length);
  });
}

void FlutterDesktopMessengerSetCallback(FlutterDesktopMessengerRef messenger, const char* channel,
                                        FlutterDesktopMessageCallback callback, void* user_data) {
  WithEngine(messenger, [&](keldan::embedding::Engine* engine) {
    engine->router().SetCallback(channel, callback, user_data);
  });
}

// Gives back the same handle, so the call can be used in an assignment. Each reference taken needs
// its own Release.
FlutterDesktopMessengerRef FlutterDesktopMessengerAddRef(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) ToMessenger(messenger)->AddRef();
  return messenger;
}

// The messenger may be freed with this reference, so the caller must not use the handle afterwards
// unless it holds another.
void FlutterDesktopMessengerRelease(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) keldan::embedding::Messenger::Release(ToMessenger(messenger));
}

// The answer holds only for the moment of the call, since the lock is let go before it returns. A
// caller that acts on it holds FlutterDesktopMessengerLock around both the check and the use.
bool FlutterDesktopMessengerIsAvailable(FlutterDesktopMessengerRef messenger) {
  bool available = false;
  WithEngine(messenger, [&](keldan::embedding::Engine*) { available = true; });
  return available;
}

FlutterDesktopMessengerRef FlutterDesktopMessengerLock(FlutterDesktopMessengerRef messenger) {
  // Does not look at whether an engine is still attached. While the lock is held, teardown waits
  // in Detach, so it needs a matching Unlock soon.
  if (messenger != nullptr) ToMessenger(messenger)->lock();
  return messenger;
}

void FlutterDesktopMessengerUnlock(FlutterDesktopMessengerRef messenger) {
  if (messenger != nullptr) ToMessenger(messenger)->unlock();
}

}  // extern "C"
