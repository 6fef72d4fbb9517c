// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The store files themselves, under Wine's local application data folder:
// the update cases on real files, the folder and file creation, shared files,
// saves while others hold the file, leftovers of ended writers, and the
// failures that are logged.
// Every test removes what it creates.
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "base/utf_conversion.h"
#include "firebase/library_registry.h"
#include "firebase_app/heartbeat_controller.h"
#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/heartbeat_testing.h"
#include "firebase_app/heartbeat_update_cases.h"
#include "firebase_app/store_paths.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/log_capture.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
typedef std::vector<uint8_t> Bytes;

// A sharing value no holder uses: the file is not held.
constexpr DWORD kNotHeld = 0xFFFFFFFF;

class FixedDay : public DateProvider {
 public:
  explicit FixedDay(std::string day) : day_(std::move(day)) {}
  std::string CurrentDay() const override { return day_; }

 private:
  std::string day_;
};

std::wstring LocalAppData() {
  PWSTR folder = nullptr;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  return path;
}

std::wstring StoreFolder() { return LocalAppData() + L"/firebase-heartbeat"; }

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Bytes ReadBytes(const std::wstring& path) {
  Bytes bytes;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t count;
  while ((count = fread(chunk, 1, sizeof(chunk), file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  fclose(file);
  return bytes;
}

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  fclose(file);
}

// Names of the entries of the store folder that start with prefix.
std::vector<std::wstring> StoreFilesStartingWith(const std::wstring& prefix) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const keldan::ScopedFindHandle search(
      FindFirstFileW((StoreFolder() + L"/" + prefix + L"*").c_str(), &found));
  if (!search.valid()) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileW(search.get(), &found));
  return names;
}

// "heartbeats.<hash>.", the start of the names of the store's temporary files
// (other programs may leave temporary files of other stores in the folder).
std::wstring TemporaryPrefixOf(const HeartbeatFileStore& store) {
  const std::wstring path = store.TemporaryPath();
  const std::wstring name = path.substr(path.find_last_of(L"/\\") + 1);
  return name.substr(0, name.find(L'.', name.find(L'.') + 1) + 1);
}

// The store's messages show the path in UTF-8.
std::string Utf8(const std::wstring& path) { return keldan::ToUtf8LenientOrEmpty(path); }

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Heartbeats are stored under the program's agent string.
    RecordBuiltInLibraries();
    RecordLibrary("flutter-fire-core", "3.15.2");
  }

  // The store file of store_name; removed at the end of the test.
  std::wstring PathOf(const std::string& store_name) {
    std::wstring path = StoreFilePath(store_name, logger_);
    created_.push_back(path);
    return path;
  }

  void TearDown() override {
    for (const std::wstring& path : created_) DeleteFileW(path.c_str());
  }

  Logger logger_;
  std::vector<std::wstring> created_;
};

// Moves an existing store folder out of the way for the test and puts it back
// afterwards, so that tests can start without one.
class StoreFolderAside {
 public:
  StoreFolderAside() : aside_(LocalAppData() + L"/firebase-heartbeat-aside-test") {
    had_folder_ = Exists(StoreFolder());
    if (had_folder_) moved_ = MoveFileW(StoreFolder().c_str(), aside_.c_str()) != 0;
  }
  ~StoreFolderAside() {
    if (IsDirectory(StoreFolder())) {
      for (const std::wstring& name : StoreFilesStartingWith(L"")) {
        DeleteFileW((StoreFolder() + L"/" + name).c_str());
      }
      RemoveDirectoryW(StoreFolder().c_str());
    } else {
      DeleteFileW(StoreFolder().c_str());
    }
    if (moved_) MoveFileW(aside_.c_str(), StoreFolder().c_str());
  }
  bool ready() const { return !had_folder_ || moved_; }

 private:
  std::wstring aside_;
  bool had_folder_ = false;
  bool moved_ = false;
};

TEST_F(StoreFileTest, UpdatesRealFiles) {
  const FixedDay today(test::kToday);
  int number = 0;
  for (const test::UpdateCase& test_case : test::UpdateCases()) {
    SCOPED_TRACE(test_case.label);
    const std::string store_name = ".update-case-" + std::to_string(number++);
    const std::wstring path = PathOf(store_name);
    keldan::test::LogCapture log;
    HeartbeatController controller(store_name, logger_, today);
    WriteBytes(path, test_case.before);
    controller.RecordHeartbeat();
    WaitUntilIdle(controller);
    if (test_case.rewritten) {
      EXPECT_EQ(ReadBytes(path), EncodeHeartbeatRecord(test_case.after));
      EXPECT_THAT(log.texts(), ElementsAre());
    } else {
      EXPECT_EQ(ReadBytes(path), test_case.before);
    }
    if (test_case.before.size() > kMaxStoreFileSize) {
      EXPECT_THAT(log.texts(), ElementsAre("'" + Utf8(path) + "' is too large to read."));
    }
  }
  EXPECT_THAT(StoreFilesStartingWith(L"heartbeats-update-case-"),
              ::testing::Each(::testing::Not(HasSubstr(L".tmp"))));
}

TEST_F(StoreFileTest, FirstAppMakesFolderAndFile) {
  StoreFolderAside aside;
  ASSERT_TRUE(aside.ready());
  const FixedDay today(test::kToday);
  HeartbeatController controller(".shop.eu", logger_, today);
  const std::wstring path = StoreFolder() + L"/heartbeats-shopeu";
  EXPECT_TRUE(IsDirectory(StoreFolder()));
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(ReadBytes(path), Bytes());

  controller.RecordHeartbeat();
  WaitUntilIdle(controller);
  EXPECT_EQ(ReadBytes(path), EncodeHeartbeatRecord(test::Record(
                                 test::kToday, {{test::kProgramAgent, {test::kToday}}})));
}

TEST_F(StoreFileTest, PlainFileInPlaceOfTheFolderStoresNothing) {
  StoreFolderAside aside;
  ASSERT_TRUE(aside.ready());
  WriteBytes(StoreFolder(), Bytes{'x'});
  keldan::test::LogCapture log;
  const FixedDay today(test::kToday);
  HeartbeatController controller(".plain", logger_, today);
  controller.RecordHeartbeat();
  WaitUntilIdle(controller);
  EXPECT_THAT(log.texts(), ElementsAre("Could not create directory " + Utf8(StoreFolder()) +
                                           ": non-directory already exists",
                                       "Unable to open ''.", "Unable to open '' for reading."));
  EXPECT_EQ(ReadBytes(StoreFolder()), Bytes{'x'});
}

TEST_F(StoreFileTest, SanitisedNamesShareOneFile) {
  const std::wstring slashed = PathOf(".shared/name");
  EXPECT_EQ(slashed, PathOf(".sharedname"));
  EXPECT_EQ(slashed, StoreFolder() + L"/heartbeats-sharedname");
  EXPECT_EQ(Utf8(PathOf(".caf\xC3\xA9")), Utf8(StoreFolder()) + "/heartbeats-caf\xC3\xA9");

  const FixedDay first_day("2024-03-06");
  const FixedDay second_day(test::kToday);
  HeartbeatController first(".shared/name", logger_, first_day);
  first.RecordHeartbeat();
  WaitUntilIdle(first);
  HeartbeatController second(".sharedname", logger_, second_day);
  second.RecordHeartbeat();
  WaitUntilIdle(second);
  EXPECT_EQ(ReadBytes(slashed),
            EncodeHeartbeatRecord(
                test::Record(test::kToday, {{test::kProgramAgent, {"2024-03-06", test::kToday}}})));
  EXPECT_FALSE(Exists(StoreFolder() + L"/.shared"));
  EXPECT_FALSE(Exists(StoreFolder() + L"/heartbeats-shared"));
}

// Another program holding the store open: the save is never worse than a
// plain write. A reader that lets others write gets the new record (written in
// place when the rename is refused); one that refuses writers keeps the old
// record. No temporary file stays. (A read-only file is tried end to end:
// under root, Wine lets every file be written.)
TEST_F(StoreFileTest, SaveWhileOthersHoldTheFile) {
  // The stored record is longer than the new one (another writer may have
  // added agents), so a write in place must also cut the file short.
  const HeartbeatRecord first =
      test::Record("2024-03-06", {{"a/1", {"2024-03-06"}}, {"b/1", {"2024-03-05"}}});
  const HeartbeatRecord second = test::Record(test::kToday, {{"a/1", {test::kToday}}});
  ASSERT_GT(EncodeHeartbeatRecord(first).size(), EncodeHeartbeatRecord(second).size());
  const struct {
    const char* label;
    DWORD share;  // the holder's sharing; kNotHeld: nobody holds the file
    bool saved;
  } kCases[] = {
      {"nobody holds it", kNotHeld, true},
      {"reader sharing read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {"reader sharing read, write and delete",
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"reader refusing writers", FILE_SHARE_READ, false},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    const std::wstring path = PathOf(".held");
    HeartbeatFileStore store(".held", logger_);
    ASSERT_TRUE(store.SaveRecord(first));
    keldan::ScopedHandle holder;
    if (test_case.share != kNotHeld) {
      holder.reset(CreateFileW(path.c_str(), GENERIC_READ, test_case.share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(holder.valid());
    }
    keldan::test::LogCapture log;
    EXPECT_EQ(store.SaveRecord(second), test_case.saved);
    holder.Close();
    EXPECT_EQ(ReadBytes(path), EncodeHeartbeatRecord(test_case.saved ? second : first));
    if (test_case.saved) {
      EXPECT_THAT(log.texts(), ElementsAre());
    } else {
      EXPECT_THAT(log.texts(),
                  ElementsAre("Unable to open '" + store.path_utf8() + "' for writing."));
    }
    EXPECT_THAT(StoreFilesStartingWith(L"heartbeats-held"), ElementsAre(L"heartbeats-held"));
    EXPECT_THAT(StoreFilesStartingWith(TemporaryPrefixOf(store)), ElementsAre());
  }
}

// A writer killed between writing its temporary file and the rename leaves
// the file behind; the next save of that store removes it, but never the file
// of a writer that still runs (this very process stands for one).
TEST_F(StoreFileTest, SaveRemovesLeftoversOfEndedWriters) {
  HeartbeatFileStore store(".leftover", logger_);
  const std::wstring own = store.TemporaryPath();
  // ".../heartbeats.<hash>.<pid>.<start time>." of this writer, before
  // "<tid>.tmp"; and ".../heartbeats.<hash>." of the store.
  const std::wstring own_process = own.substr(0, own.rfind(L'.', own.size() - 5) + 1);
  size_t dot = own_process.size() - 1;
  for (int field = 0; field < 2; ++field) dot = own.rfind(L'.', dot - 1);
  const std::wstring prefix = own.substr(0, dot + 1);
  // A process id that no process has; this process's id with another start
  // time (a process that ended, whose id this process reuses); this process
  // with another thread.
  const std::wstring ended = prefix + L"fffffff0.1.1.tmp";
  const std::wstring own_id =
      own_process.substr(0, own_process.rfind(L'.', own_process.size() - 2) + 1);
  const std::wstring reused = own_id + L"1.1.tmp";
  const std::wstring running = own_process + L"1.tmp";
  ASSERT_NE(running, own);
  WriteBytes(ended, Bytes{1});
  WriteBytes(reused, Bytes{1});
  WriteBytes(running, Bytes{1});
  created_.push_back(ended);
  created_.push_back(reused);
  created_.push_back(running);
  EXPECT_TRUE(store.SaveRecord(test::Record(test::kToday, {})));
  EXPECT_FALSE(Exists(ended));
  EXPECT_FALSE(Exists(reused));
  EXPECT_TRUE(Exists(running));
  EXPECT_FALSE(Exists(own));
  PathOf(".leftover");
}

TEST_F(StoreFileTest, RemovedFileFailsToLoad) {
  const std::wstring path = PathOf(".removed");
  HeartbeatFileStore store(".removed", logger_);
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  keldan::test::LogCapture log;
  HeartbeatRecord record;
  EXPECT_FALSE(store.LoadRecord(&record));
  EXPECT_THAT(log.texts(), ElementsAre("Unable to open '" + Utf8(path) + "' for reading."));
}

TEST(StorePaths, AppDataDirRefusesBadNames) {
  const struct {
    const char* app_name;
    const char* error;
  } kCases[] = {
      {nullptr, "AppDataDir failed: no app_name provided"},
      {"", "AppDataDir failed: no app_name provided"},
      {"a\\b", "AppDataDir failed: app_name should not contain backward slashes"},
  };
  for (const auto& test_case : kCases) {
    const keldan::StatusOr<std::string> folder = AppDataDir(test_case.app_name, true);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.status().message(), test_case.error);
  }
}

TEST(StorePaths, AppDataDirMakesEachComponent) {
  const keldan::StatusOr<std::string> made = AppDataDir("keldan-store-paths-test/inner", true);
  const std::wstring outer = LocalAppData() + L"/keldan-store-paths-test";
  ASSERT_TRUE(made.ok()) << made.status().message();
  EXPECT_EQ(*made, Utf8(outer) + "/inner");
  EXPECT_TRUE(IsDirectory(outer + L"/inner"));
  // Asking again finds the folders in place.
  const keldan::StatusOr<std::string> again = AppDataDir("keldan-store-paths-test/inner", true);
  ASSERT_TRUE(again.ok()) << again.status().message();
  EXPECT_EQ(*again, *made);
  RemoveDirectoryW((outer + L"/inner").c_str());
  RemoveDirectoryW(outer.c_str());
}

TEST(StorePaths, ConvertsBetweenUtf8AndUtf16) {
  const struct {
    const char* utf8;
    const wchar_t* utf16;
  } kCases[] = {
      {"", L""},
      {"C:\\Users\\u/a", L"C:\\Users\\u/a"},
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", L"caf\u00E9 \u65E5 \U0001F600"},
  };
  for (const auto& test_case : kCases) {
    const keldan::StatusOr<std::string> utf8 = NativeToUtf8(test_case.utf16);
    ASSERT_TRUE(utf8.ok()) << utf8.status().message();
    EXPECT_EQ(*utf8, test_case.utf8);
    EXPECT_EQ(keldan::ToWideLenientOrEmpty(test_case.utf8), test_case.utf16);
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
