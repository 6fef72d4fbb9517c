// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The client wrapper over the embedding library, in process: engine and view
// creation, messages between the test application (testing/test_app.cc) and
// handlers on this thread, replies, registrars and the next-frame callback.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/executable_folder.h"
#include "base/scoped_handle.h"
#include "flutter/binary_messenger.h"
#include "flutter/flutter_view_controller.h"
#include "flutter/plugin_registrar_windows.h"

namespace flutter {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs this thread's messages until done() holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
  // The steady clock keeps changes of the system time from stretching or cutting the wait. The
  // condition is tested before the deadline, so one that already holds succeeds at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    // The queue is emptied before done() is asked again, so several messages may be handled after
    // the condition first holds. Tests that need an exact count must compare it themselves.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Gives up the processor between rounds, since the awaited work may happen on other threads.
    Sleep(2);
  }
  return true;
}

// Handles messages for a fixed time by waiting on a condition that is never true. It suits checks
// that something does not happen, where there is no event to wait for.
void Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

// A null pointer, which the handlers here pass for an empty reply, becomes an empty string.
std::string Text(const uint8_t* data, size_t size) {
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// A data folder in the temporary folder, with what the engine needs.
class DataFolder {
 public:
  // Chooses what lies in the folder as app.so: the test application, a different library that
  // lacks its entry point, or no file.
  enum class App { kTestApp, kNoEntry, kMissing };

  DataFolder(bool assets, bool icu, App app) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id separates test processes running side by side, and the serial separates
    // folders within one process: the first ends in "-1", the next in "-2". GetTempPathW's result
    // already ends in a backslash.
    static int serial = 0;
    path_ = std::wstring(temp) + L"keldan-wrapper-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++serial);
    CreateDirectoryW(path_.c_str(), nullptr);
    if (assets) CreateDirectoryW((path_ + L"\\flutter_assets").c_str(), nullptr);
    if (icu) {
      // Made empty and closed again at once.
      keldan::ScopedHandle(CreateFileW((path_ + L"\\icudtl.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, 0, nullptr));
    }
    // Both libraries are looked for beside the test executable and copied under the one name the
    // project expects.
    const std::wstring bin = keldan::ExecutableFolder().value_or(std::wstring());
    if (app == App::kTestApp) {
      CopyFileW((bin + L"\\test_app.dll").c_str(), (path_ + L"\\app.so").c_str(), FALSE);
    } else if (app == App::kNoEntry) {
      CopyFileW((bin + L"\\flutter_windows.dll").c_str(), (path_ + L"\\app.so").c_str(), FALSE);
    }
  }

  // The arguments act as the script of the test application: "ask:test/echo:hi", for example,
  // makes it send "hi" on the channel test/echo.
  EngineProject Project(std::vector<std::string> arguments = {}) const {
    EngineProject project(path_);
    project.set_dart_entrypoint_arguments(std::move(arguments));
    return project;
  }

 private:
  std::wstring path_;
};

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    // Null while CreateWindowExW is still running, because the constructor stores the counter only
    // after that call returns.
    auto* closes = reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (closes != nullptr) ++*closes;
    return 0;  // counted, not closed
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// A hidden top-level window that holds the view, as the host's window does.
class HostWindow {
 public:
  HostWindow() {
    // The static initializer registers the class once per process. Later hosts reuse it, as
    // registering the same name again would fail.
    static const ATOM atom = [] {
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof(window_class);
      window_class.lpfnWndProc = HostWindowProc;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.lpszClassName = L"KeldanWrapperTestHost";
      return RegisterClassExW(&window_class);
    }();
    (void)atom;
    // Without WS_VISIBLE in the style the window stays hidden.
    hwnd_ = CreateWindowExW(0, L"KeldanWrapperTestHost", L"Host", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                            300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The window keeps the address of closes_, so this object must stay in place for as long as
    // the window exists.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&closes_));
  }
  ~HostWindow() { DestroyWindow(hwnd_); }

  // Makes the view's window a child of this one, so that the host becomes the top-level window
  // above the view. The controller must have a view.
  void Attach(FlutterViewController* controller) {
    SetParent(controller->view()->GetNativeWindow(), hwnd_);
  }
  int closes() const { return closes_; }

 private:
  HWND hwnd_ = nullptr;
  int closes_ = 0;
};

// Collects what the test application reports on "test/reply".
class ReplyLog {
 public:
  explicit ReplyLog(BinaryMessenger* messenger) {
    messenger->SetMessageHandler("test/reply",
                                 [this](const uint8_t* data, size_t size, BinaryReply reply) {
                                   lines_.push_back(Text(data, size));
                                   // Each report is answered with an empty reply, so none stays
                                   // pending on the sender's side.
                                   reply(nullptr, 0);
                                 });
  }
  const std::vector<std::string>& lines() const { return lines_; }
  // Waits for at least count lines and gives false once PumpUntil's default of ten seconds has
  // passed.
  bool WaitFor(size_t count) {
    return PumpUntil([&] { return lines_.size() >= count; });
  }

 private:
  std::vector<std::string> lines_;
};

TEST(ViewControllerCreation, FailsWithoutAssetsIcuOrApplication) {
  struct Case {
    const char* label;
    bool assets;
    bool icu;
    DataFolder::App app;
    bool created;
  } cases[] = {
      {"complete", true, true, DataFolder::App::kTestApp, true},
      {"no asset folder", false, true, DataFolder::App::kTestApp, false},
      {"no ICU data", true, false, DataFolder::App::kTestApp, false},
      {"no application", true, true, DataFolder::App::kMissing, false},
      {"application without entry", true, true, DataFolder::App::kNoEntry, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataFolder folder(c.assets, c.icu, c.app);
    testing::internal::CaptureStderr();
    {
      // The inner scope destroys the controller before the captured text is read, so output from
      // its teardown is included.
      FlutterViewController controller(320, 200, folder.Project());
      // The engine wrapper exists even when creation fails; it is the view that tells success from
      // failure.
      ASSERT_NE(controller.engine(), nullptr);
      EXPECT_EQ(controller.view() != nullptr, c.created);
      if (controller.view() != nullptr) {
        // A client rectangle starts at 0,0, so right and bottom are the width and height asked for
        // above.
        RECT client{};
        GetClientRect(controller.view()->GetNativeWindow(), &client);
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 200);
      }
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    if (c.created) {
      EXPECT_THAT(errors, ::testing::Not(HasSubstr("Failed to create view controller.")));
    } else {
      EXPECT_THAT(errors, HasSubstr("Failed to create view controller.\n"));
    }
  }
}

TEST(ViewControllerCreation, EngineThatDidNotStartGivesNoRegistrar) {
  // With no assets, no ICU data and no application the engine cannot start, so the wrapper holds a
  // null engine and GetRegistrarForPlugin takes its error path.
  DataFolder folder(false, false, DataFolder::App::kMissing);
  testing::internal::CaptureStderr();
  FlutterEngine engine(folder.Project());
  EXPECT_EQ(engine.GetRegistrarForPlugin("Any"), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Cannot get plugin registrar on an engine that isn't running; call Run "
                        "first.\n"));
}

TEST(AppMessages, ReachHandlersOnThisThreadAndCarryTheirReplies) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  FlutterViewController controller(
      100, 100,
      folder.Project({"ask:test/echo:hi", "ask:test/none:x", "render:frame one",
                      "ask:keldan/probe:frames", "ask:test/echo:"}));
  ASSERT_NE(controller.view(), nullptr);
  const DWORD main_thread = GetCurrentThreadId();
  std::vector<DWORD> handler_threads;
  // Registering after creation is early enough: handlers run on this thread, which handles no
  // messages until WaitFor pumps them.
  controller.engine()->messenger()->SetMessageHandler(
      "test/echo", [&](const uint8_t* data, size_t size, BinaryReply reply) {
        handler_threads.push_back(GetCurrentThreadId());
        const std::string answer = "echo:" + Text(data, size);
        reply(reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
      });
  ReplyLog log(controller.engine()->messenger());
  ASSERT_TRUE(log.WaitFor(4));
  // A line is the channel, a colon and the reply. The handler turns "hi" into "echo:hi", giving
  // "test/echo:echo:hi". Nobody handles test/none, so its reply is empty, while the empty question
  // still reaches the handler and yields "echo:". The probe counts the one rendered frame.
  EXPECT_THAT(log.lines(),
              ElementsAre("test/echo:echo:hi", "test/none:", "keldan/probe:1", "test/echo:echo:"));
  // Two entries, because only two of the questions go to test/echo.
  EXPECT_THAT(handler_threads, ElementsAre(main_thread, main_thread));
}

TEST(AppMessages, ReplyFromAnotherThreadIsSentOnceAndDuplicatesAreReported) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  FlutterViewController controller(100, 100, folder.Project({"ask:test/late:x"}));
  ASSERT_NE(controller.view(), nullptr);
  std::thread replier;
  controller.engine()->messenger()->SetMessageHandler(
      "test/late", [&](const uint8_t*, size_t, BinaryReply reply) {
        // The thread gets a copy of the reply function. Copies share one PendingResponse, so the
        // first call marks it sent and the second only prints the error.
        replier = std::thread([reply] {
          reply(reinterpret_cast<const uint8_t*>("first"), 5);
          reply(reinterpret_cast<const uint8_t*>("second"), 6);
        });
      });
  ReplyLog log(controller.engine()->messenger());
  testing::internal::CaptureStderr();
  ASSERT_TRUE(log.WaitFor(1));
  // The first reply may be reported while the second call is still running, so the thread is
  // joined before the captured text is read. A thread left joinable would also end the process
  // when destroyed.
  if (replier.joinable()) replier.join();
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Error: Response can be set only once. Ignoring duplicate response.\n"));
  EXPECT_THAT(log.lines(), ElementsAre("test/late:first"));
}

TEST(AppMessages, ReplyAfterTheEngineIsGoneIsDropped) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  // Lives outside the inner scope so that it outlasts the controller. The copy keeps the
  // PendingResponse, and with it a messenger reference, so the late call can still take the lock
  // and find the engine unavailable.
  BinaryReply kept;
  {
    FlutterViewController controller(100, 100, folder.Project({"ask:test/keep:x"}));
    ASSERT_NE(controller.view(), nullptr);
    controller.engine()->messenger()->SetMessageHandler(
        "test/keep", [&](const uint8_t*, size_t, BinaryReply reply) { kept = reply; });
    ASSERT_TRUE(PumpUntil([&] { return kept != nullptr; }));
  }
  kept(reinterpret_cast<const uint8_t*>("late"), 4);  // must neither crash nor send
}

TEST(AppRequests, CloseGoesToTheTopLevelWindow) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  // Declared before the controller and therefore destroyed after it. DestroyWindow also destroys
  // child windows, which would otherwise take the view's window away while the controller still
  // exists.
  HostWindow host;
  // The close comes after a round trip, so the view is attached by then.
  FlutterViewController controller(100, 100, folder.Project({"ask:test/wait:x", "close"}));
  ASSERT_NE(controller.view(), nullptr);
  host.Attach(&controller);
  controller.engine()->messenger()->SetMessageHandler(
      "test/wait", [](const uint8_t*, size_t, BinaryReply reply) { reply(nullptr, 0); });
  // HostWindowProc only counts the close, so a count of 1 shows that the request arrived at the
  // host and not at the view's own window.
  EXPECT_TRUE(PumpUntil([&] { return host.closes() == 1; }));
}

TEST(NextFrameCallback, RunsOnceAfterTheFirstPresentedFrame) {
  struct Case {
    const char* label;
    std::vector<std::string> script;
    int calls;
  } cases[] = {
      {"two frames and a redraw", {"render:one", "render:two"}, 1},
      {"no frame", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataFolder folder(true, true, DataFolder::App::kTestApp);
    FlutterViewController controller(100, 100, folder.Project(c.script));
    ASSERT_NE(controller.view(), nullptr);
    int calls = 0;
    controller.engine()->SetNextFrameCallback([&] { ++calls; });
    controller.ForceRedraw();
    // A fixed wait instead of PumpUntil, because the test must leave room for a second, unwanted
    // call. The case without frames shows that a forced redraw alone does not trigger the
    // callback.
    Pump(300);
    controller.ForceRedraw();
    Pump(100);
    EXPECT_EQ(calls, c.calls);
  }
}

// Reports its own destruction through a flag that belongs to the test, so the flag must outlive
// the plugin.
class RecordingPlugin : public Plugin {
 public:
  explicit RecordingPlugin(bool* destroyed) : destroyed_(destroyed) {}
  ~RecordingPlugin() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

TEST(PluginRegistrarManager, OneWrapperPerRegistrarDeletedWithTheEngine) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  bool plugin_destroyed = false;
  {
    FlutterViewController controller(100, 100, folder.Project());
    ASSERT_NE(controller.view(), nullptr);
    FlutterEngine* engine = controller.engine();
    auto* manager = PluginRegistrarManager::GetInstance();
    // Asking twice for "A" has to give the same wrapper, and "B" a different one.
    auto* first = manager->GetRegistrar<PluginRegistrarWindows>(engine->GetRegistrarForPlugin("A"));
    auto* again = manager->GetRegistrar<PluginRegistrarWindows>(engine->GetRegistrarForPlugin("A"));
    auto* other = manager->GetRegistrar<PluginRegistrarWindows>(engine->GetRegistrarForPlugin("B"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    ASSERT_NE(first->GetView(), nullptr);
    EXPECT_EQ(first->GetView()->GetNativeWindow(), controller.view()->GetNativeWindow());
    // Ownership moves to the registrar wrapper, so the plugin's destruction shows that the wrapper
    // went away with the engine.
    first->AddPlugin(std::make_unique<RecordingPlugin>(&plugin_destroyed));

    // The engine's own record of the lookups, asked through the probe.
    std::string registrations;
    // A separate flag, since an empty answer would look the same as no answer yet.
    bool answered = false;
    const std::string request = "registrations";
    first->messenger()->Send("keldan/probe", reinterpret_cast<const uint8_t*>(request.data()),
                             request.size(), [&](const uint8_t* data, size_t size) {
                               registrations = Text(data, size);
                               answered = true;
                             });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    // "A" appears twice although its wrapper is shared: each lookup reaches the engine, and the
    // reuse happens in the manager.
    EXPECT_EQ(registrations, "A,A,B");
    EXPECT_FALSE(plugin_destroyed);
  }
  EXPECT_TRUE(plugin_destroyed);
}

TEST(EngineTeardown, ApplicationThatNeverEndsIsLeftBehind) {
  DataFolder folder(true, true, DataFolder::App::kTestApp);
  testing::internal::CaptureStderr();
  {
    FlutterViewController controller(100, 100, folder.Project({"hang"}));
    ASSERT_NE(controller.view(), nullptr);
    // Lets the script get under way before the controller is destroyed.
    Pump(50);
  }
  // Getting here at all shows that teardown does not wait forever for the application.
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("did not end"));
}

}  // namespace
}  // namespace flutter
