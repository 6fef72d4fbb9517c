// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/engine.h"

#include <cstdio>
#include <new>
#include <utility>

#include "base/utf_conversion.h"
#include "platform/flutter_windows/src/bundle_path.h"

namespace keldan::embedding {
namespace {

// How long teardown waits for the application thread to end.
constexpr DWORD kAppShutdownWaitMs = 5000;

void ReportError(const std::string& text) {
  std::fprintf(stderr, "Engine: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

Engine::Engine(const FlutterDesktopEngineProperties& properties)
    : assets_path_(BundlePath(properties.assets_path)),
      icu_data_path_(BundlePath(properties.icu_data_path)),
      aot_library_path_(BundlePath(properties.aot_library_path)),
      entrypoint_(properties.dart_entrypoint != nullptr ? properties.dart_entrypoint : ""),
      messenger_(new Messenger(this)),
      instruments_(CreateEngineInstruments(*this)),
      router_(this, messenger_ref(), instruments_.get()) {
  if (properties.dart_entrypoint_argv != nullptr) {
    for (int i = 0; i < properties.dart_entrypoint_argc; ++i) {
      const char* argument = properties.dart_entrypoint_argv[i];
      arguments_.emplace_back(argument != nullptr ? argument : "");
    }
  }
}

Engine::~Engine() { Destroy(); }

std::shared_ptr<Engine> Engine::Create(const FlutterDesktopEngineProperties& properties) {
  const std::wstring assets_path = BundlePath(properties.assets_path);
  if (assets_path.empty() || !IsFolder(assets_path)) {
    ReportError("the asset folder " + keldan::ToUtf8StrictOrEmpty(assets_path) + " does not exist");
    return nullptr;
  }
  const std::wstring icu_data_path = BundlePath(properties.icu_data_path);
  if (icu_data_path.empty() || !IsFile(icu_data_path)) {
    ReportError("the ICU data file " + keldan::ToUtf8StrictOrEmpty(icu_data_path) +
                " does not exist");
    return nullptr;
  }
  if (!MessageRouter::RegisterWakeClass()) return nullptr;

  std::shared_ptr<Engine> engine(new (std::nothrow) Engine(properties));
  if (engine == nullptr) return nullptr;
  if (!engine->router_.Start(engine)) {
    ReportError("cannot create the platform thread's window");
    return nullptr;  // the last owner lets go: the engine tears down
  }
  engine->StepDone(StartupStep::kEngineCreated);
  return engine;
}

bool Engine::LoadApplication() {
  if (app_main_ != nullptr) return true;
  // A full path, so the loader never searches the working directory or PATH;
  // the altered search path finds the library's own imports beside it.
  if (aot_library_path_.empty() || !IsFile(aot_library_path_)) {
    ReportError("the application library " + keldan::ToUtf8StrictOrEmpty(aot_library_path_) +
                " does not exist");
    return false;
  }
  HMODULE library =
      LoadLibraryExW(aot_library_path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) {
    ReportError("cannot load the application library " +
                keldan::ToUtf8StrictOrEmpty(aot_library_path_) + " (error " +
                std::to_string(GetLastError()) + ")");
    return false;
  }
  app_library_.reset(library);
  app_main_ = reinterpret_cast<FlutterAppMainFunction>(
      reinterpret_cast<void*>(GetProcAddress(app_library_.get(), "FlutterAppMain")));
  if (app_main_ == nullptr) {
    ReportError("the application library " + keldan::ToUtf8StrictOrEmpty(aot_library_path_) +
                " has no FlutterAppMain");
    app_library_.reset();
    return false;
  }
  StepDone(StartupStep::kApplicationLoaded);
  return true;
}

bool Engine::StartApplication() {
  if (app_main_ == nullptr || connection_ != nullptr || torn_down_) return false;
  connection_ = std::make_unique<AppConnection>(router_.wake_window(), MessageRouter::kWakeMessage);
  if (!connection_->Start(app_main_, entrypoint_, arguments_)) {
    ReportError("cannot start the application thread");
    connection_.reset();
    return false;
  }
  // The application's first events wait for the message loop, which runs
  // only after this returns.
  router_.Connect(connection_.get());
  StepDone(StartupStep::kApplicationStarted);
  return true;
}

bool Engine::CreateView(int width, int height) {
  view_ = View::Create(width, height);
  if (view_ == nullptr) {
    ReportError("cannot create the view window (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  StepDone(StartupStep::kViewCreated);
  return true;
}

FlutterDesktopPluginRegistrarRef Engine::GetRegistrar(const char* name) {
  const std::string plugin_name = name != nullptr ? name : "";
  if (instruments_ != nullptr) instruments_->RegistrarLookedUp(plugin_name);
  for (const auto& registrar : registrars_) {
    if (registrar->name == plugin_name) return registrar.get();
  }
  auto registrar = std::make_unique<FlutterDesktopPluginRegistrar>();
  registrar->engine = this;
  registrar->name = plugin_name;
  registrars_.push_back(std::move(registrar));
  return registrars_.back().get();
}

void Engine::ReloadSystemFonts() {
  // The stand-in draws with the system's fonts as they are at each paint.
  if (instruments_ != nullptr) instruments_->FontsReloaded();
}

void Engine::SetNextFrameCallback(VoidCallback callback, void* user_data) {
  next_frame_callback_ = callback;
  next_frame_user_data_ = user_data;
}

bool Engine::HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                      LRESULT* result) {
  // A copy: a delegate may register or unregister delegates.
  const std::vector<WindowProcDelegate> delegates = window_proc_delegates_;
  for (const WindowProcDelegate& delegate : delegates) {
    LRESULT answer = 0;
    if (delegate.callback(hwnd, message, wparam, lparam, delegate.user_data, &answer)) {
      if (result != nullptr) *result = answer;
      return true;
    }
  }
  LRESULT answer = 0;
  if (instruments_ == nullptr || !instruments_->AnswerTopLevelMessage(message, &answer)) {
    return false;
  }
  if (result != nullptr) *result = answer;
  return true;
}

void Engine::AddWindowProcDelegate(FlutterDesktopWindowProcCallback delegate, void* user_data) {
  if (delegate == nullptr) return;
  RemoveWindowProcDelegate(delegate);
  window_proc_delegates_.push_back({delegate, user_data});
}

void Engine::RemoveWindowProcDelegate(FlutterDesktopWindowProcCallback delegate) {
  for (auto it = window_proc_delegates_.begin(); it != window_proc_delegates_.end();) {
    it = it->callback == delegate ? window_proc_delegates_.erase(it) : it + 1;
  }
}

void Engine::ShowFrame(std::string text) {
  frame_text_ = std::move(text);
  has_frame_ = true;
  Present();
}

void Engine::Redraw() {
  if (has_frame_) Present();
}

void Engine::CloseWindow() {
  if (instruments_ != nullptr) instruments_->CloseRequested();
  HWND top_level = view_ != nullptr ? view_->TopLevel() : nullptr;
  if (top_level != nullptr) PostMessageW(top_level, WM_CLOSE, 0, 0);
}

void Engine::StepDone(StartupStep step) {
  if (instruments_ != nullptr) instruments_->StartupStepDone(step);
}

void Engine::Present() {
  if (instruments_ != nullptr) instruments_->FramePresented();
  if (view_ != nullptr) view_->Present(frame_text_);
  if (next_frame_callback_ != nullptr) {
    VoidCallback callback = next_frame_callback_;
    void* user_data = next_frame_user_data_;
    next_frame_callback_ = nullptr;
    next_frame_user_data_ = nullptr;
    callback(user_data);
  }
}

void Engine::Destroy() {
  if (torn_down_) return;
  torn_down_ = true;

  // From here on the messenger reports itself unavailable and the messenger
  // functions do nothing; a holder of its lock is waited for.
  messenger_.get()->Detach();
  router_.Close();

  if (connection_ != nullptr) {
    connection_->Shutdown();
    if (!connection_->Join(kAppShutdownWaitMs)) {
      ReportError("the application thread did not end; it is left running");
      // Its calls into the connection are harmless after Shutdown, and the
      // library stays loaded for the code it still runs.
      connection_.release();
      app_library_.release();
    }
    connection_.reset();
  }
  app_library_.reset();

  for (const auto& registrar : registrars_) {
    if (registrar->destruction_handler != nullptr) registrar->destruction_handler(registrar.get());
  }
  registrars_.clear();
  view_.reset();
  // The messenger itself stays while a holder of another reference lives.
  messenger_.reset();
}

}  // namespace keldan::embedding
