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

// The path as messages show it.
std::string Shown(const std::wstring& path) { return keldan::ToUtf8StrictOrEmpty(path); }

}  // namespace

// The text is passed as an argument and not as the format, so a percent sign in a path is printed
// as it stands.
void ReportEngineFailure(const std::string& text) {
  std::fprintf(stderr, "Engine: %s\n", text.c_str());
  std::fflush(stderr);
}

// Members are built in the order engine.h declares them: the messenger and the instruments come
// before the router, whose constructor is handed both.
Engine::Engine(const FlutterDesktopEngineProperties& properties)
    : assets_path_(BundlePath(properties.assets_path)),
      icu_data_path_(BundlePath(properties.icu_data_path)),
      aot_library_path_(BundlePath(properties.aot_library_path)),
      entrypoint_(properties.dart_entrypoint != nullptr ? properties.dart_entrypoint : ""),
      messenger_(new Messenger(this)),
      instruments_(CreateEngineInstruments(*this)),
      router_(this, messenger_ref(), instruments_.get()) {
  if (properties.dart_entrypoint_argv != nullptr) {
    // A null argument becomes an empty string so that the later ones keep their positions: {"a",
    // null, "b"} is stored as "a", "", "b".
    for (int i = 0; i < properties.dart_entrypoint_argc; ++i) {
      const char* argument = properties.dart_entrypoint_argv[i];
      arguments_.emplace_back(argument != nullptr ? argument : "");
    }
  }
}

// Covers an owner that lets go without calling Destroy, as Create does when the router does not
// start.
Engine::~Engine() { Destroy(); }

// The files are checked before anything is built, so a missing one costs no window. The
// application library is not checked here but in LoadApplication, so an engine can be created
// without it.
keldan::StatusOr<std::shared_ptr<Engine>> Engine::Create(
    const FlutterDesktopEngineProperties& properties) {
  const std::wstring assets_path = BundlePath(properties.assets_path);
  if (assets_path.empty() || !IsFolder(assets_path)) {
    return keldan::Failure("the asset folder " + Shown(assets_path) + " does not exist");
  }
  const std::wstring icu_data_path = BundlePath(properties.icu_data_path);
  if (icu_data_path.empty() || !IsFile(icu_data_path)) {
    return keldan::Failure("the ICU data file " + Shown(icu_data_path) + " does not exist");
  }
  if (!MessageRouter::RegisterWakeClass()) {
    return keldan::Failure("cannot register the platform thread's window class");
  }

  std::shared_ptr<Engine> engine(new (std::nothrow) Engine(properties));
  if (engine == nullptr) return keldan::Failure("out of memory");
  // Start is handed the owning pointer, which exists only once construction is over, so this
  // cannot move into the constructor.
  if (!engine->router_.Start(engine)) {
    // The last owner lets go: the engine tears down.
    return keldan::Failure("cannot create the platform thread's window");
  }
  engine->StepDone(StartupStep::kEngineCreated);
  return engine;
}

// Checks that the file exists, loads it and looks up FlutterAppMain; app_main_ being set is what
// marks the application as loaded.
keldan::Status Engine::LoadApplication() {
  if (app_main_ != nullptr) return keldan::Status();
  // A full path, so the loader never searches the working directory or PATH;
  // the altered search path finds the library's own imports beside it.
  if (aot_library_path_.empty() || !IsFile(aot_library_path_)) {
    return keldan::Failure("the application library " + Shown(aot_library_path_) +
                           " does not exist");
  }
  keldan::ScopedModule library(
      LoadLibraryExW(aot_library_path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library.valid()) {
    // Read before the message is put together, since calls made for that could overwrite the
    // thread's last error.
    const DWORD error = GetLastError();
    return keldan::Failure("cannot load the application library " + Shown(aot_library_path_) +
                           " (error " + std::to_string(error) + ")");
  }
  const auto app_main = reinterpret_cast<FlutterAppMainFunction>(
      reinterpret_cast<void*>(GetProcAddress(library.get(), "FlutterAppMain")));
  if (app_main == nullptr) {
    return keldan::Failure("the application library " + Shown(aot_library_path_) +
                           " has no FlutterAppMain");
  }
  // The members are set only after the entry was found, so a failed attempt leaves the engine as
  // it was and can be repeated.
  app_library_ = std::move(library);
  app_main_ = app_main;
  StepDone(StartupStep::kApplicationLoaded);
  return keldan::Status();
}

keldan::Status Engine::StartApplication() {
  if (app_main_ == nullptr) return keldan::Failure("the application library is not loaded");
  if (connection_ != nullptr) return keldan::Failure("the application runs already");
  // Destroy unloads the library but leaves app_main_ set, and it clears connection_, so the two
  // checks above would let a start after teardown through.
  if (torn_down_) return keldan::Failure("the engine is torn down");
  // The connection is given the router's window and wake message, by which the application's
  // thread gets the platform thread's attention.
  connection_ = std::make_unique<AppConnection>(router_.wake_window(), MessageRouter::kWakeMessage);
  if (!connection_->Start(app_main_, entrypoint_, arguments_)) {
    // Cleared so that the next attempt is not refused as running already.
    connection_.reset();
    return keldan::Failure("cannot start the application thread");
  }
  // The application's first events wait for the message loop, which runs
  // only after this returns.
  router_.Connect(connection_.get());
  StepDone(StartupStep::kApplicationStarted);
  return keldan::Status();
}

keldan::Status Engine::CreateView(int width, int height) {
  view_ = View::Create(width, height);
  // view_ is then null, a state that Present, CloseWindow and Destroy all accept.
  if (view_ == nullptr) {
    return keldan::Failure("cannot create the view window (error " +
                           std::to_string(GetLastError()) + ")");
  }
  StepDone(StartupStep::kViewCreated);
  return keldan::Status();
}

// A null name counts as the empty one, so both lead to the same registrar. The registrars are held
// by pointer, so the handles given out stay valid when the vector grows; they end in Destroy.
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

// Delegates are asked in the order they were registered, and the first that returns true ends the
// search. The instruments come last, and result is written only when someone answered.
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
  // Registering a callback again replaces its user data and moves it to the end: A, B and then A
  // once more leaves B, A.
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
  // Kept apart from the text, because a frame may be empty and still has to be redrawn.
  has_frame_ = true;
  Present();
}

void Engine::Redraw() {
  // Before the first frame there is nothing to show, and a waiting next-frame callback stays in
  // place for the real one.
  if (has_frame_) Present();
}

void Engine::CloseWindow() {
  if (instruments_ != nullptr) instruments_->CloseRequested();
  HWND top_level = view_ != nullptr ? view_->TopLevel() : nullptr;
  // Posted rather than sent, so the window closes from the message loop later and not in the
  // middle of the dispatch that asked for it.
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
    // Cleared before the call, so the callback runs once and can itself register the next one
    // without having it wiped afterwards.
    next_frame_callback_ = nullptr;
    next_frame_user_data_ = nullptr;
    callback(user_data);
  }
}

void Engine::Destroy() {
  if (torn_down_) return;
  // Set first, so that a destruction handler that leads back here, or the destructor later on,
  // finds the work taken.
  torn_down_ = true;

  // From here on the messenger reports itself unavailable and the messenger
  // functions do nothing; a holder of its lock is waited for.
  messenger_.get()->Detach();
  router_.Close();

  if (connection_ != nullptr) {
    // Shutdown comes before the wait: it has the connection refuse further messages and tells the
    // application to end, which Join then waits for.
    connection_->Shutdown();
    if (!connection_->Join(kAppShutdownWaitMs)) {
      ReportEngineFailure("the application thread did not end; it is left running");
      // Its calls into the connection are harmless after Shutdown, and the
      // library stays loaded for the code it still runs.
      connection_.release();
      app_library_.release();
    }
    connection_.reset();
  }
  // Unloaded only after the thread has been joined, as that thread runs the library's code. In the
  // timeout case the handle was released above and nothing is left to unload.
  app_library_.reset();

  // The handlers run while every registrar and the view still exist; the list is cleared only
  // after the last of them. The messenger is detached by now, so messages sent from a handler go
  // nowhere.
  for (const auto& registrar : registrars_) {
    if (registrar->destruction_handler != nullptr) registrar->destruction_handler(registrar.get());
  }
  registrars_.clear();
  view_.reset();
  // The messenger itself stays while a holder of another reference lives.
  messenger_.reset();
}

}  // namespace keldan::embedding
