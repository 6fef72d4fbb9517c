// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/firebase_sdk_app/src/app_description.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_working_directory.h"

namespace firebase {
namespace {

using keldan::test::LogCapture;
using ::testing::ElementsAreArray;

namespace fs = std::filesystem;

// Runs each test in an empty working directory of its own, so that no options
// file is found unless the test writes one.
class AppTest : public ::testing::Test {
 protected:
  // Naming the directory after the running test keeps the tests of this fixture apart.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    working_dir_ = std::make_unique<keldan::test::TempWorkingDirectory>("keldan-app-test-" +
                                                                        std::string(info->name()));
  }
  // Gives the directory up as soon as the test body ends, before the fixture itself is destroyed.
  void TearDown() override { working_dir_.reset(); }

  std::unique_ptr<keldan::test::TempWorkingDirectory> working_dir_;
};

// Fills all three required options, so OpenApp does not need the options file unless the key given
// is empty. client_package stays empty.
AppOptionSet CompleteOptions(const std::string& key) {
  AppOptionSet options;
  options.api_key = key;
  options.app_id = "1:100:android:abc";
  options.project_id = "keldan-demo";
  options.database_url = "https://keldan-demo.example";
  options.storage_bucket = "keldan-demo.bucket";
  options.messaging_sender_id = "100";
  return options;
}

// The texts that OpenApp itself logs; those of the options file (checked with
// it) and of the heartbeat (which may run on a worker meanwhile) are left out.
std::vector<std::string> OpenAppTexts(const LogCapture& capture) {
  // "App " also matches the error about a missing App ID, API key or project ID, which the failing
  // cases below expect.
  static const char* const kOwnPrefixes[] = {"Creating Firebase App ", "Added app ", "App "};
  std::vector<std::string> texts;
  for (const auto& line : capture.lines()) {
    for (const char* prefix : kOwnPrefixes) {
      // Searching backwards from position 0 can only match at the very start, so this is a "starts
      // with" test.
      if (line.second.rfind(prefix, 0) == 0) {
        // A level other than debug or error becomes "? ", which no expected text has, so a message
        // at the wrong level fails the comparison.
        texts.push_back(std::string(line.first == kLogLevelDebug   ? "D "
                                    : line.first == kLogLevelError ? "E "
                                                                   : "? ") +
                        line.second);
        break;
      }
    }
  }
  return texts;
}

TEST_F(AppTest, OpenAppLogsItsStepsInOrder) {
  const AppOptionSet complete = CompleteOptions("key-made-up-0042");
  AppOptionSet no_key = complete;
  no_key.api_key.clear();
  AppOptionSet nothing;

  // The 16-character key shows as 12 stars and "0042". The tail stops before the identifier, which
  // comes from the app's address and changes from run to run.
  const std::string added_tail =
      ": options, api_key=************0042, app_id=1:100:android:abc, "
      "database_url=https://keldan-demo.example, messaging_sender_id=100, "
      "storage_bucket=keldan-demo.bucket, project_id=keldan-demo";

  // The cases depend on their order: "existing name" needs the app that "new app" made. It passes
  // empty options and still gets an app, because the name is looked up before the options are
  // checked. Apps stay registered for the whole process, so the names must not be used by other
  // tests.
  const struct {
    const char* label;
    std::string name;
    AppOptionSet options;
    bool created;
    std::vector<std::string> texts;  // "Added app" lines end before " (0x"
  } kCases[] = {
      {"new app",
       "order-new",
       complete,
       true,
       {"D Creating Firebase App order-new for Firebase C++ 12.7.0",
        "D Added app name=order-new" + added_tail}},
      {"name holding format directives",
       "order-%s%n",
       complete,
       true,
       {"D Creating Firebase App order-%s%n for Firebase C++ 12.7.0",
        "D Added app name=order-%s%n" + added_tail}},
      {"existing name",
       "order-new",
       nothing,
       true,
       {"E App order-new already created, options will not be applied."}},
      {"API key missing, no file", "order-no-key", no_key, false, {}},
      {"everything missing, no file", "order-nothing", nothing, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> expected = c.texts;
    // A failed call logs the same two lines whichever option is missing, so they are built here
    // from the name.
    if (!c.created) {
      expected = {"D Creating Firebase App " + c.name + " for Firebase C++ 12.7.0",
                  "E App ID, API key, and Project ID must be specified in App options."};
    }
    // All levels are needed, since the "Creating" and "Added app" lines are debug messages.
    LogCapture capture(/*all_levels=*/true);
    App* app = OpenApp(c.options, c.name);
    std::vector<std::string> texts = OpenAppTexts(capture);
    // Must stop the test on a mismatch, because app is dereferenced further down when the case
    // expects one.
    ASSERT_EQ(app != nullptr, c.created);
    for (std::string& text : texts) {
      if (text.rfind("D Added app ", 0) != 0) continue;
      char id[32];
      // Always 13 characters: a space, the brackets, "0x" and eight digits. It is checked against
      // the real app and then cut off, so that the rest can be compared with fixed text.
      std::snprintf(id, sizeof(id), " (0x%08x)", AppIdentifier(app));
      const size_t id_length = std::strlen(id);
      // Keeps the subtraction below from wrapping around, as sizes are unsigned.
      ASSERT_GT(text.size(), id_length);
      EXPECT_EQ(text.substr(text.size() - id_length), id);
      text.resize(text.size() - id_length);
    }
    EXPECT_THAT(texts, ElementsAreArray(expected));
    if (c.created) {
      EXPECT_EQ(app, GetApp(c.name));
      EXPECT_EQ(app->name(), c.name);
    } else {
      // A refused app must leave no entry behind, so that a later call with the same name can
      // still create it.
      EXPECT_EQ(GetApp(c.name), nullptr);
    }
  }
}

TEST_F(AppTest, ExistingNameKeepsItsOptionsAndController) {
  App* first = OpenApp(CompleteOptions("first-key"), "kept");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->heartbeat_controller(), nullptr);
  // Holds its own reference, so the comparison at the end is with a controller that is certainly
  // still alive.
  const auto controller = first->heartbeat_controller();
  App* second = OpenApp(CompleteOptions("second-key"), "kept");
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->options().api_key, "first-key");
  EXPECT_EQ(second->heartbeat_controller(), controller);
}

TEST_F(AppTest, MissingOptionsAreCompletedFromTheOptionsFile) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before OpenApp reads it.
  std::ofstream("google-services-desktop.json", std::ios::binary)
      << R"({"project_info": {"project_id": "file-proj", "firebase_url": "file-db"},
            "client": [{"client_info": {"mobilesdk_app_id": "file-app",
            "android_client_info": {"package_name": "file.pkg"}},
            "api_key": [{"current_key": "file-key"}]}]})";
  // Only the API key is empty, so it alone may come from the file; the App ID and project ID there
  // differ and must not replace the given ones.
  AppOptionSet request = CompleteOptions("");
  App* app = OpenApp(request, "completed");
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->options().api_key, "file-key");
  EXPECT_EQ(app->options().app_id, request.app_id);
  EXPECT_EQ(app->options().project_id, request.project_id);
  EXPECT_EQ(app->options().database_url, request.database_url);
  // The file does name a package, but this option is not a required one and is not filled in along
  // with the key.
  EXPECT_EQ(app->options().client_package, "");
  // OpenApp completes a copy, so the caller's options stay unchanged.
  EXPECT_EQ(request.api_key, "");
}

TEST_F(AppTest, OpenAppRecordsTheBuiltInLibraries) {
  ASSERT_NE(OpenApp(CompleteOptions("k"), "libraries"), nullptr);
  // Searched for single entries and not compared whole, so other entries and their order do not
  // matter.
  const std::string agent = AgentString();
  for (const char* entry :
       {"fire-cpp/12.7.0", "fire-cpp-arch/x86_64", "fire-cpp-buildsrc/github_action_built",
        "fire-cpp-os/windows", "fire-cpp-stl/MD"}) {
    EXPECT_NE(agent.find(entry), std::string::npos) << entry;
  }
}

TEST_F(AppTest, ListAppsIsInByteOrderWithTheDefaultAppLast) {
  // "list-a" comes twice: the second call must give the existing app, which the count of 1 below
  // confirms.
  for (const char* name : {"list-b", "__FIRAPP_DEFAULT", "list-a", "List-B", "list-a"}) {
    ASSERT_NE(OpenApp(CompleteOptions("k"), name), nullptr) << name;
  }
  std::vector<std::string> names;
  for (const App* app : ListApps()) names.push_back(app->name());
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), kDefaultAppName);
  // Taken off before the sort check, since in byte order "_" lies between "L" and "l" and this
  // name would belong between "List-B" and "list-a".
  names.pop_back();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "list-a"), 1);
  // A superset, because apps opened by other tests in the same process are listed too.
  EXPECT_THAT(names, ::testing::IsSupersetOf({"List-B", "list-a", "list-b"}));
  EXPECT_LT(std::find(names.begin(), names.end(), "List-B"),
            std::find(names.begin(), names.end(), "list-a"));  // "B" < "a"
}

// Apps, their heartbeat controllers and the controllers' worker threads live
// until the process ends; ending the process with them alive must be clean.
TEST(AppDeathTest, ProcessWithLiveAppsExitsWithZero) {
  // The child starts the test binary afresh, so it does not depend on threads that earlier tests
  // left running in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit runs the static destructors while both apps are still registered, so a crash during
  // that cleanup would show as a wrong exit code.
  EXPECT_EXIT(
      {
        OpenApp(CompleteOptions("k"), "exit-1");
        OpenApp(CompleteOptions("k"), kDefaultAppName);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace firebase
