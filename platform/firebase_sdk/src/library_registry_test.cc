// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/library_registry.h"

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/log_capture.h"

namespace firebase {
namespace {

using keldan::test::LogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSubsetOf;
using ::testing::Pair;

// Checks the order, replacement, one-time recording and locking of the library registry through
// its public functions. The registry lives as long as the process and nothing here resets it, so
// entries pile up from test to test. Each test therefore records names that no other test here
// uses, and looks for its entries among the rest instead of comparing the whole agent string. This
// helper splits that string at white space.
std::vector<std::string> AgentEntries() {
  std::vector<std::string> entries;
  std::istringstream agent(AgentString());
  for (std::string entry; agent >> entry;) entries.push_back(entry);
  return entries;
}

TEST(LibraryRegistry, AgentStringJoinsEntriesInByteOrderOfNames) {
  RecordLibrary("lib-b", "2");
  RecordLibrary("Lib-B", "1");
  RecordLibrary("lib-a", "3.0");
  const std::vector<std::string> entries = AgentEntries();
  EXPECT_THAT((std::vector<std::string>{"Lib-B/1", "lib-a/3.0", "lib-b/2"}), IsSubsetOf(entries));
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));  // "B" before "a"
  const std::string agent = AgentString();
  // Checked on the raw string, since splitting it into entries would hide a doubled, leading or
  // trailing space.
  EXPECT_EQ(agent.find("  "), std::string::npos);
  EXPECT_NE(agent.front(), ' ');
  EXPECT_NE(agent.back(), ' ');
}

TEST(LibraryRegistry, ReplacingAVersionWarnsOnlyWhenTheOldOneWasSet) {
  LogCapture capture;
  RecordLibrary("replaced", "1.0");
  RecordLibrary("replaced", "1.0");  // the same again: nothing happens
  EXPECT_THAT(capture.lines(), IsEmpty());
  RecordLibrary("replaced", "2.0");
  RecordLibrary("was-empty", "");
  RecordLibrary("was-empty", "5");
  // Exactly one line: going from the empty version to "5" logged nothing.
  EXPECT_THAT(capture.lines(),
              ElementsAre(Pair(kLogLevelWarning,
                               "Library replaced is already registered with version 1.0. This "
                               "will be overridden with version 2.0.")));
  EXPECT_THAT(AgentEntries(), ::testing::IsSupersetOf({"replaced/2.0", "was-empty/5"}));
}

TEST(LibraryRegistry, BuiltInEntriesAreRecordedOnce) {
  RecordBuiltInLibraries();
  EXPECT_THAT(AgentEntries(), ::testing::IsSupersetOf({"fire-cpp/12.7.0", "fire-cpp-arch/x86_64",
                                                       "fire-cpp-buildsrc/github_action_built",
                                                       "fire-cpp-os/windows", "fire-cpp-stl/MD"}));
  // Done before the capture begins, because replacing "windows" logs a warning of its own.
  RecordLibrary("fire-cpp-os", "other");
  LogCapture capture;
  RecordBuiltInLibraries();  // a second time: nothing is recorded again
  EXPECT_THAT(capture.lines(), IsEmpty());
  // Had the second call recorded its entries again, "windows" would be back here.
  EXPECT_THAT(AgentEntries(), ::testing::Contains("fire-cpp-os/other"));
}

TEST(LibraryRegistry, LockIsRecursive) {
  std::lock_guard<std::recursive_mutex> outer(AppRegistryMutex());
  // This call and AgentString() both lock the mutex that this thread already holds; with a plain
  // mutex that would be undefined behaviour, typically a deadlock.
  RecordLibrary("under-lock", "1");
  EXPECT_THAT(AgentEntries(), ::testing::Contains("under-lock/1"));
}

}  // namespace
}  // namespace firebase
