#include "engine.h"

// psapi.h needs the types of windows.h, which engine.h brings in first.
#include <io.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>

#include "brief_watch.h"
#include "bundle_path.h"
#include "module.h"
#include "probe_command.h"
#include "text.h"
#include "title_bar_recorder.h"

namespace embedding {
namespace {

constexpr wchar_t kWakeWindowClass[] = L"KELDAN_ENGINE_WAKE";
// How long teardown waits for the application thread to end.
constexpr DWORD kAppShutdownWaitMs = 5000;

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether a C stream writes to a console. The C runtime opens "CONOUT$" for
// writing only, and reading the console mode needs read access, so the test
// is an empty console write, which only a console handle accepts.
bool IsConsoleStream(FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  DWORD written = 0;
  return handle != -1 &&
         WriteConsoleW(reinterpret_cast<HANDLE>(handle), L"", 0, &written, nullptr) != 0;
}

// "processes=N stdout=console|other stderr=console|other": how many processes
// share the process's console (0 without one) and whether the C standard
// streams write to a console.
std::string DescribeConsole() {
  DWORD processes[16] = {};
  const DWORD count = GetConsoleProcessList(processes, 16);
  return "processes=" + std::to_string(count) +
         " stdout=" + (IsConsoleStream(stdout) ? "console" : "other") +
         " stderr=" + (IsConsoleStream(stderr) ? "console" : "other");
}

void ReportError(const std::string& text) {
  std::fprintf(stderr, "Engine: %s\n", text.c_str());
  std::fflush(stderr);
}

// The path with "." and ".." folded and made absolute, so that the library
// loader does not search for it elsewhere.
std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

// The full path of the executable that started this process; empty when the
// system cannot give it.
std::wstring ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD written = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (written == 0) return std::wstring();
    if (written < path.size()) {
      path.resize(written);
      return path;
    }
    // Cut short: try again with more room, up to the longest path there is.
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}

// A path the host handed over, as the engine opens it: a relative one names a
// place in the executable's folder, never in the working directory.
std::wstring BundlePath(const wchar_t* path) {
  if (path == nullptr) return std::wstring();
  static const std::wstring folder = FolderOfFile(ExecutablePath());
  // Without the executable's folder a relative path stays unopened rather
  // than falling back to the working directory.
  if (folder.empty() && !IsAnchoredPath(path)) return std::wstring();
  return FullPath(ResolveInFolder(folder, path));
}

const FlutterDesktopMessageResponseHandle* HandleFromId(uint64_t id) {
  return reinterpret_cast<const FlutterDesktopMessageResponseHandle*>(static_cast<uintptr_t>(id));
}

uint64_t IdFromHandle(const FlutterDesktopMessageResponseHandle* handle) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

Engine::Engine(const FlutterDesktopEngineProperties& properties)
    : assets_path_(BundlePath(properties.assets_path)),
      icu_data_path_(BundlePath(properties.icu_data_path)),
      aot_library_path_(BundlePath(properties.aot_library_path)),
      entrypoint_(properties.dart_entrypoint != nullptr ? properties.dart_entrypoint : ""),
      messenger_(new Messenger(this)) {
  if (properties.dart_entrypoint_argv != nullptr) {
    for (int i = 0; i < properties.dart_entrypoint_argc; ++i) {
      const char* argument = properties.dart_entrypoint_argv[i];
      arguments_.emplace_back(argument != nullptr ? argument : "");
    }
  }
}

Engine::~Engine() {
  if (wake_window_ != nullptr) {
    SetWindowLongPtrW(wake_window_, GWLP_USERDATA, 0);
    DestroyWindow(wake_window_);
  }
}

Engine* Engine::Create(const FlutterDesktopEngineProperties& properties) {
  const std::wstring assets_path = BundlePath(properties.assets_path);
  if (assets_path.empty() || !IsDirectory(assets_path)) {
    ReportError("the asset folder " + WideToUtf8(assets_path) + " does not exist");
    return nullptr;
  }
  const std::wstring icu_data_path = BundlePath(properties.icu_data_path);
  if (icu_data_path.empty() || !IsFile(icu_data_path)) {
    ReportError("the ICU data file " + WideToUtf8(icu_data_path) + " does not exist");
    return nullptr;
  }

  static const bool class_registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &Engine::WakeWindowProc;
    window_class.hInstance = ModuleHandle();
    window_class.lpszClassName = kWakeWindowClass;
    return RegisterClassExW(&window_class) != 0 ||
           GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!class_registered) return nullptr;

  Engine* engine = new (std::nothrow) Engine(properties);
  if (engine == nullptr) return nullptr;
  // A message-only window on the platform thread: posting to it is how other
  // threads hand work to the platform thread.
  engine->wake_window_ = CreateWindowExW(0, kWakeWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                         nullptr, ModuleHandle(), nullptr);
  if (engine->wake_window_ == nullptr) {
    ReportError("cannot create the platform thread's window");
    engine->Teardown();
    delete engine;
    return nullptr;
  }
  SetWindowLongPtrW(engine->wake_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
  return engine;
}

bool Engine::LoadApplication() {
  if (app_main_ != nullptr) return true;
  // A full path, so the loader never searches the working directory or PATH;
  // the altered search path finds the library's own imports beside it.
  if (aot_library_path_.empty() || !IsFile(aot_library_path_)) {
    ReportError("the application library " + WideToUtf8(aot_library_path_) + " does not exist");
    return false;
  }
  app_library_ =
      LoadLibraryExW(aot_library_path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (app_library_ == nullptr) {
    ReportError("cannot load the application library " + WideToUtf8(aot_library_path_) +
                " (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  app_main_ = reinterpret_cast<FlutterAppMainFunction>(
      reinterpret_cast<void*>(GetProcAddress(app_library_, "FlutterAppMain")));
  if (app_main_ == nullptr) {
    ReportError("the application library " + WideToUtf8(aot_library_path_) +
                " has no FlutterAppMain");
    FreeLibrary(app_library_);
    app_library_ = nullptr;
    return false;
  }
  return true;
}

bool Engine::StartApplication() {
  if (app_main_ == nullptr || connection_ != nullptr || torn_down_) return false;
  connection_ = std::make_unique<AppConnection>(wake_window_, kWakeMessage);
  if (!connection_->Start(app_main_, entrypoint_, arguments_)) {
    ReportError("cannot start the application thread");
    connection_.reset();
    return false;
  }
  return true;
}

bool Engine::CreateView(int width, int height) {
  view_ = View::Create(width, height);
  if (view_ == nullptr) {
    ReportError("cannot create the view window (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  return true;
}

FlutterDesktopPluginRegistrarRef Engine::GetRegistrar(const char* name) {
  const std::string plugin_name = name != nullptr ? name : "";
  lookups_.push_back(plugin_name);
  for (const auto& registrar : registrars_) {
    if (registrar->name == plugin_name) return registrar.get();
  }
  auto registrar = std::make_unique<FlutterDesktopPluginRegistrar>();
  registrar->engine = this;
  registrar->name = plugin_name;
  registrars_.push_back(std::move(registrar));
  return registrars_.back().get();
}

void Engine::SetNextFrameCallback(VoidCallback callback, void* user_data) {
  next_frame_callback_ = callback;
  next_frame_user_data_ = user_data;
}

void Engine::ForceRedraw() {
  redraw_requested_ = true;
  Wake();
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
  auto it = answers_.find(message);
  if (it == answers_.end()) return false;
  if (result != nullptr) *result = it->second;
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

bool Engine::SendToApp(const char* channel, const uint8_t* message, size_t size,
                       FlutterDesktopBinaryReply reply, void* user_data) {
  if (channel == nullptr || (message == nullptr && size != 0)) return false;
  bool wake = false;
  try {
    HostMessage host_message{channel, std::vector<uint8_t>(message, message + size), reply,
                             user_data};
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accepting_) return false;
    host_messages_.push_back(std::move(host_message));
    wake = !wake_posted_;
    wake_posted_ = true;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (wake) PostMessageW(wake_window_, kWakeMessage, 0, 0);
  return true;
}

void Engine::SetCallback(const char* channel, FlutterDesktopMessageCallback callback,
                         void* user_data) {
  if (channel == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (callback == nullptr) {
    handlers_.erase(channel);
  } else {
    handlers_[channel] = Handler{callback, user_data};
  }
}

void Engine::SendResponse(const FlutterDesktopMessageResponseHandle* handle,
                          const uint8_t* data, size_t size) {
  if (handle == nullptr || connection_ == nullptr || (data == nullptr && size != 0)) return;
  connection_->Respond(IdFromHandle(handle), data, size);
}

void Engine::Wake() {
  if (wake_window_ != nullptr) PostMessageW(wake_window_, kWakeMessage, 0, 0);
}

LRESULT CALLBACK Engine::WakeWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kWakeMessage) {
    auto* engine = reinterpret_cast<Engine*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (engine != nullptr) engine->DispatchQueued();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Engine::DispatchQueued() {
  ++dispatch_depth_;
  std::deque<HostMessage> host_messages;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    host_messages.swap(host_messages_);
    wake_posted_ = false;
  }
  if (connection_ != nullptr) HandleAppEvents(connection_->TakeEvents());
  for (HostMessage& message : host_messages) {
    // After a teardown inside this dispatch the replies are still owed.
    AnswerHostMessage(message);
  }
  PresentRequestedRedraw();
  // A dispatch inside a handler's own message loop returns to it at once.
  if (dispatch_depth_ == 1) KeepServingApplication();
  --dispatch_depth_;
  if (torn_down_ && dispatch_depth_ == 0) delete this;
}

void Engine::HandleAppEvents(std::deque<AppEvent> events) {
  for (AppEvent& event : events) {
    if (torn_down_) return;
    switch (event.kind) {
      case AppEvent::Kind::kMessage:
        DeliverAppMessage(event);
        break;
      case AppEvent::Kind::kFrame:
        frame_text_ = std::move(event.text);
        has_frame_ = true;
        Present();
        break;
      case AppEvent::Kind::kClose:
        RequestClose();
        break;
      case AppEvent::Kind::kRedraw:
        redraw_requested_ = true;
        break;
    }
  }
}

void Engine::PresentRequestedRedraw() {
  if (!torn_down_ && redraw_requested_) {
    redraw_requested_ = false;
    if (has_frame_) Present();
  }
}

void Engine::KeepServingApplication() {
  if (torn_down_ || connection_ == nullptr) return;
  connection_->BeginServing();
  const keldan::Stopwatch slice;
  while (keldan::WatchBriefly(kServeIdleMicros, [this] { return connection_->HasEvents(); })) {
    HandleAppEvents(connection_->TakeEvents());
    if (torn_down_) return;  // the connection has gone with the engine
    PresentRequestedRedraw();
    if (slice.ElapsedMicros() >= kServeSliceMicros) break;
  }
  connection_->EndServing();
}

void Engine::DeliverAppMessage(AppEvent& event) {
  if (event.channel == kProbeChannel) {
    std::string reply = Probe(std::string(event.data.begin(), event.data.end()));
    // The probe may have led to the engine's teardown (a WM_CLOSE it sent);
    // the connection has then answered every waiting message already.
    if (!torn_down_) {
      connection_->Respond(event.message_id, reinterpret_cast<const uint8_t*>(reply.data()),
                           reply.size());
    }
    return;
  }
  Handler handler{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = handlers_.find(event.channel);
    if (it != handlers_.end()) handler = it->second;
  }
  if (handler.callback == nullptr) {
    connection_->Respond(event.message_id, nullptr, 0);
    return;
  }
  FlutterDesktopMessage message{};
  message.struct_size = sizeof(message);
  message.channel = event.channel.c_str();
  message.message = event.data.empty() ? nullptr : event.data.data();
  message.message_size = event.data.size();
  message.response_handle = HandleFromId(event.message_id);
  handler.callback(messenger_ref(), &message, handler.user_data);
}

void Engine::AnswerHostMessage(HostMessage& message) {
  // The application side takes no messages from the host; only the probe
  // channel answers, everything else gets an empty reply as a channel without
  // a handler does.
  if (message.channel == kProbeChannel && !torn_down_) {
    std::string reply = Probe(std::string(message.data.begin(), message.data.end()));
    if (message.reply != nullptr) {
      message.reply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(),
                    message.user_data);
    }
    return;
  }
  if (message.reply != nullptr) message.reply(nullptr, 0, message.user_data);
}

void Engine::Present() {
  ++frames_;
  if (view_ != nullptr) view_->Present(frame_text_);
  if (next_frame_callback_ != nullptr) {
    VoidCallback callback = next_frame_callback_;
    void* user_data = next_frame_user_data_;
    next_frame_callback_ = nullptr;
    next_frame_user_data_ = nullptr;
    callback(user_data);
  }
}

void Engine::RequestClose() {
  // The application wants the window gone: a probe answer that holds WM_CLOSE
  // back would keep it open for ever.
  answers_.erase(WM_CLOSE);
  HWND top_level = view_ != nullptr ? view_->TopLevel() : nullptr;
  if (top_level != nullptr) PostMessageW(top_level, WM_CLOSE, 0, 0);
}

std::string Engine::Probe(const std::string& text) {
  const ProbeRequest request = ParseProbeRequest(text);
  const std::string& command = request.command;
  const auto& arguments = request.arguments;
  HWND top_level = view_ != nullptr ? view_->TopLevel() : nullptr;

  if (command == "registrations") {
    std::string names;
    for (const std::string& name : lookups_) names += (names.empty() ? "" : ",") + name;
    return names;
  }
  if (command == "font-reloads") return std::to_string(font_reloads_);
  if (command == "frames") return std::to_string(frames_);
  if (command == "console") return DescribeConsole();
  if (command == "memory") {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
      return ProbeError("GetProcessMemoryInfo failed with error " +
                        std::to_string(GetLastError()));
    }
    return FormatProbeMemory(counters.WorkingSetSize, counters.PeakWorkingSetSize);
  }
  if (command == "answer") {
    int64_t message = 0;
    int64_t result = 0;
    if (arguments.empty() || arguments.size() > 2 || !ParseProbeNumber(arguments[0], &message) ||
        (arguments.size() == 2 && !ParseProbeNumber(arguments[1], &result))) {
      return ProbeError("usage: answer MSG [RESULT]");
    }
    if (arguments.size() == 1) {
      answers_.erase(static_cast<UINT>(message));
    } else {
      answers_[static_cast<UINT>(message)] = static_cast<LRESULT>(result);
    }
    return "ok";
  }

  const bool needs_window = command == "visible" || command == "window-rect" ||
                            command == "client-size" || command == "view-rect" ||
                            command == "dpi" || command == "focus" || command == "title" ||
                            command == "dark-mode" || command == "send";
  if (!needs_window) return ProbeError("unknown command \"" + command + "\"");
  if (top_level == nullptr) return ProbeError("the view is in no window");

  if (command == "visible") return IsWindowVisible(top_level) ? "1" : "0";
  if (command == "window-rect") {
    RECT rect{};
    GetWindowRect(top_level, &rect);
    return FormatProbeRect(rect.left, rect.top, rect.right, rect.bottom);
  }
  if (command == "client-size") {
    RECT rect{};
    GetClientRect(top_level, &rect);
    return std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
  }
  if (command == "view-rect") {
    RECT rect{};
    GetWindowRect(view_->hwnd(), &rect);
    MapWindowPoints(HWND_DESKTOP, top_level, reinterpret_cast<POINT*>(&rect), 2);
    return FormatProbeRect(rect.left, rect.top, rect.right, rect.bottom);
  }
  if (command == "dpi") return std::to_string(GetDpiForWindow(top_level));
  if (command == "focus") {
    HWND focus = GetFocus();
    if (focus != nullptr && focus == view_->hwnd()) return "view";
    return focus != nullptr && focus == top_level ? "window" : "other";
  }
  if (command == "dark-mode") return DarkModeHistory(top_level);
  if (command == "title") {
    wchar_t title[256] = {};
    GetWindowTextW(top_level, title, 256);
    return WideToUtf8(title);
  }
  // send
  int64_t values[3] = {};
  if (arguments.size() != 3 || !ParseProbeNumber(arguments[0], &values[0]) ||
      !ParseProbeNumber(arguments[1], &values[1]) || !ParseProbeNumber(arguments[2], &values[2])) {
    return ProbeError("usage: send MSG WPARAM LPARAM");
  }
  LRESULT result = SendMessageW(top_level, static_cast<UINT>(values[0]),
                                static_cast<WPARAM>(values[1]), static_cast<LPARAM>(values[2]));
  return std::to_string(static_cast<long long>(result));
}

void Engine::Destroy() {
  Teardown();
  if (dispatch_depth_ == 0) delete this;
}

void Engine::Teardown() {
  if (torn_down_) return;
  torn_down_ = true;

  // From here on the messenger reports itself unavailable and the messenger
  // functions do nothing; a holder of its lock is waited for.
  messenger_->Detach();
  std::deque<HostMessage> host_messages;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    accepting_ = false;
    host_messages.swap(host_messages_);
    handlers_.clear();
  }
  for (HostMessage& message : host_messages) {
    if (message.reply != nullptr) message.reply(nullptr, 0, message.user_data);
  }

  if (connection_ != nullptr) {
    connection_->Shutdown();
    if (!connection_->Join(kAppShutdownWaitMs)) {
      ReportError("the application thread did not end; it is left running");
      // Its calls into the connection are harmless after Shutdown, and the
      // library stays loaded for the code it still runs.
      connection_.release();
      app_library_ = nullptr;
    }
    connection_.reset();
  }
  if (app_library_ != nullptr) {
    FreeLibrary(app_library_);
    app_library_ = nullptr;
  }

  for (const auto& registrar : registrars_) {
    if (registrar->destruction_handler != nullptr) registrar->destruction_handler(registrar.get());
  }
  registrars_.clear();
  view_.reset();
  messenger_->Release();
}

}  // namespace embedding
