// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The app module from several threads at once: creator threads create apps
// (each its own, and the same shared names all at the same time), list them,
// record libraries and log, while every new app's heartbeat worker loads and
// saves its store in a file system kept in memory (some stores refuse writes,
// so that workers log too) and reads the agent string the creators change.
// Its purpose is the ThreadSanitizer build, which sees every data race and
// lock-order inversion of these interleavings; the checks afterwards hold in
// any build: nothing lost, nothing made twice, every list ordered, every log
// line whole.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "firebase/app.h"
#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/heartbeat_record.h"
#include "firebase_app/heartbeat_testing.h"
#include "firebase_app/inspection.h"
#include "firebase_app/store_file_system.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/temp_working_directory.h"

namespace firebase {
namespace {

using heartbeat::HeartbeatRecord;
using keldan::Status;
using keldan::StatusCode;
typedef std::vector<uint8_t> Bytes;

constexpr int kCreators = 4;
// Apps each creator makes of its own; as many shared names are made by all
// of them at once.
constexpr int kAppsPerCreator = 12;
// Lists, library records and log lines between two apps of a creator.
constexpr int kRoundsPerApp = 800;

constexpr wchar_t kStoreFolder[] = L"firebase-heartbeat/";
constexpr uint32_t kOwnProcess = 0x4d2;
constexpr uint64_t kOwnStart = 0x1dbeef;
// A temporary file that a process which no longer runs left behind: the
// first save removes it.
constexpr wchar_t kLeftover[] = L"firebase-heartbeat/heartbeats.0badf00d.63.1.1.tmp";

// Stores whose name holds this refuse writes.
constexpr char kReadOnlyMark[] = "-ro-";

// The store paths of this file system hold ASCII only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t unit : text) narrow.push_back(static_cast<char>(unit));
  return narrow;
}

Status Fail(StatusCode code) { return keldan::Failure(code, "refused", 5); }

// Files in memory behind one lock, as the store's file system may be called
// from any thread.
class SharedMemoryFiles : public heartbeat::StoreFileSystem {
 public:
  bool CreateIfMissing(const std::wstring& path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.emplace(path, Bytes());
    return true;
  }
  keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = files_.find(path);
    if (found == files_.end()) return Fail(StatusCode::kUnavailable);
    if (found->second.size() > max_size) return Fail(StatusCode::kTooLarge);
    return std::string(found->second.begin(), found->second.end());
  }
  Status CheckWritable(const std::wstring& path) override {
    if (path.find(Wide(kReadOnlyMark)) != std::wstring::npos) return Fail(StatusCode::kUnavailable);
    std::lock_guard<std::mutex> lock(mutex_);
    files_.emplace(path, Bytes());
    return Status();
  }
  Status WriteNewFile(const std::wstring& path, const Bytes& bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = bytes;
    return Status();
  }
  Status ReplaceFile(const std::wstring& source, const std::wstring& target) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = files_.find(source);
    if (found == files_.end()) return Fail(StatusCode::kUnavailable);
    files_[target] = found->second;
    files_.erase(source);
    return Status();
  }
  Status OverwriteFile(const std::wstring& path, const Bytes& bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = bytes;
    return Status();
  }
  bool RemoveFile(const std::wstring& path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_.erase(path) == 1;
  }
  std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                      const std::wstring& prefix) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::wstring> names;
    for (const auto& entry : files_) {
      if (entry.first.compare(0, folder.size(), folder) != 0) continue;
      const std::wstring name = entry.first.substr(folder.size());
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
  }
  uint32_t CurrentProcessId() override { return kOwnProcess; }
  uint64_t CurrentProcessStartTime() override { return kOwnStart; }
  uint32_t CurrentThreadId() override {
    return static_cast<uint32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
  }
  bool IsProcessRunning(uint32_t process_id, uint64_t start_time) override {
    return process_id == kOwnProcess && start_time == kOwnStart;
  }

  std::map<std::wstring, Bytes> Files() {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
  }

 private:
  std::mutex mutex_;
  std::map<std::wstring, Bytes> files_;
};

// The one file system of this program's stores.
SharedMemoryFiles& Files() {
  static SharedMemoryFiles files;
  return files;
}

}  // namespace

// This program's stores keep their files in memory: a definition of the
// program's own comes before the library's (store_file_system.h).
heartbeat::StoreFileSystem* heartbeat::ProcessStoreFileSystem() { return &Files(); }

namespace {

std::string OwnName(int creator, int app) {
  const bool read_only = app % 4 == 3;
  return "stress-c" + std::to_string(creator) + (read_only ? kReadOnlyMark : "-") + "a" +
         std::to_string(app);
}
std::string SharedName(int app) { return "stress-shared-" + std::to_string(app); }

AppOptionSet Options(const std::string& name) {
  AppOptionSet options;
  options.api_key = "key-" + name;
  options.app_id = "1:100:android:" + name;
  options.project_id = "keldan-stress";
  return options;
}

// What one creator saw.
struct CreatorView {
  std::vector<App*> own;
  std::vector<App*> shared;
  // Every list it saw that was out of order, held a null app or missed one
  // of its own apps, described.
  std::vector<std::string> bad_lists;
};

// Names in ascending byte order, with the default app (when there is one)
// last; every app of own_names among them. Empty when so, else what is wrong.
std::string CheckList(const std::vector<App*>& apps, const std::set<std::string>& own_names) {
  std::vector<std::string> names;
  for (size_t i = 0; i < apps.size(); ++i) {
    if (apps[i] == nullptr) return "a null app at " + std::to_string(i);
    if (apps[i]->name() == kDefaultAppName && i + 1 != apps.size()) return "default app not last";
    if (apps[i]->name() != kDefaultAppName) names.push_back(apps[i]->name());
  }
  if (!std::is_sorted(names.begin(), names.end())) return "names out of order";
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return "a name twice";
  for (const std::string& name : own_names) {
    if (!std::binary_search(names.begin(), names.end(), name)) return "missing " + name;
  }
  return std::string();
}

void RunCreator(int creator, CreatorView* view) {
  std::set<std::string> made;
  for (int app = 0; app < kAppsPerCreator; ++app) {
    // Every creator reaches for the shared name at about the same moment; its
    // options leave the API key to the options file.
    AppOptionSet shared_options = Options(SharedName(app));
    shared_options.api_key.clear();
    view->shared.push_back(OpenApp(shared_options, SharedName(app)));
    if (creator == 0 && app == kAppsPerCreator / 2) OpenApp(Options("default"), kDefaultAppName);

    const std::string name = OwnName(creator, app);
    view->own.push_back(OpenApp(Options(name), name));
    made.insert(name);
    for (int round = 0; round < kRoundsPerApp; ++round) {
      const std::string problem = CheckList(ListApps(), made);
      if (!problem.empty()) view->bad_lists.push_back(problem);
      // The workers read the agent string while it changes.
      RecordLibrary("stress-lib-" + std::to_string(creator), std::to_string(round));
      LogInfo("creator %d app %d round %d", creator, app, round);
      if (round % 16 == 0 && GetApp(name) != nullptr) {
        heartbeat::WaitUntilIdle(*GetApp(name)->heartbeat_controller());
      }
    }
  }
}

const char kOptionsFile[] = R"({
  "project_info": {
    "project_number": "100",
    "firebase_url": "https://keldan-stress.example",
    "project_id": "keldan-stress",
    "storage_bucket": "keldan-stress.example"
  },
  "client": [{
    "client_info": {
      "mobilesdk_app_id": "1:100:android:file",
      "android_client_info": {"package_name": "com.example.stress"}
    },
    "api_key": [{"current_key": "key-from-file"}]
  }]
})";

TEST(AppThreadsTest, AppsCreatedListedAndSavingAtOnceLoseNothing) {
  keldan::test::TempWorkingDirectory working_dir("keldan-app-threads-test");
  {
    std::FILE* file = std::fopen("google-services-desktop.json", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(kOptionsFile, file);
    std::fclose(file);
  }
  SharedMemoryFiles& files = Files();
  ASSERT_TRUE(files.WriteNewFile(kLeftover, Bytes{1, 2, 3}).ok());
  const std::string day_before = heartbeat::DateProviderImpl().CurrentDay();

  // The log hands the sink one message at a time, whichever thread writes it:
  // this sink keeps the texts without a lock of its own.
  std::vector<std::string> texts;
  SetLogCallback([](LogLevel, const char* text,
                    void* sink) { static_cast<std::vector<std::string>*>(sink)->push_back(text); },
                 &texts, /*all_levels=*/true);
  std::vector<CreatorView> views(kCreators);
  {
    std::vector<std::thread> creators;
    for (int creator = 0; creator < kCreators; ++creator) {
      creators.emplace_back(RunCreator, creator, &views[creator]);
    }
    for (std::thread& thread : creators) thread.join();
  }
  // Every worker finishes its save before the checks.
  for (App* app : ListApps()) {
    ASSERT_NE(app->heartbeat_controller(), nullptr) << app->name();
    heartbeat::WaitUntilIdle(*app->heartbeat_controller());
  }
  const std::string day_after = heartbeat::DateProviderImpl().CurrentDay();
  SetLogCallback(nullptr, nullptr);

  // Each creator got its own apps, and the one app of each shared name.
  for (int creator = 0; creator < kCreators; ++creator) {
    SCOPED_TRACE("creator " + std::to_string(creator));
    EXPECT_THAT(views[creator].bad_lists, ::testing::IsEmpty());
    ASSERT_EQ(views[creator].own.size(), static_cast<size_t>(kAppsPerCreator));
    for (int app = 0; app < kAppsPerCreator; ++app) {
      ASSERT_NE(views[creator].own[app], nullptr);
      EXPECT_EQ(views[creator].own[app]->name(), OwnName(creator, app));
      ASSERT_NE(views[creator].shared[app], nullptr);
      EXPECT_EQ(views[creator].shared[app], views[0].shared[app]);
      EXPECT_EQ(views[creator].shared[app]->options().api_key, "key-from-file");
    }
  }
  const std::vector<App*> apps = ListApps();
  EXPECT_EQ(CheckList(apps, {}), "");
  ASSERT_EQ(apps.size(), static_cast<size_t>(kCreators * kAppsPerCreator + kAppsPerCreator + 1));

  // Every log line whole: each creator's round lines once each, every app
  // added once, every shared name refused to all but one creator, and one
  // error per store that refused its save, which only its worker logs.
  std::map<std::string, int> counts;
  for (const std::string& text : texts) ++counts[text];
  for (int creator = 0; creator < kCreators; ++creator) {
    for (int app = 0; app < kAppsPerCreator; ++app) {
      for (int round = 0; round < kRoundsPerApp; ++round) {
        const std::string line = "creator " + std::to_string(creator) + " app " +
                                 std::to_string(app) + " round " + std::to_string(round);
        ASSERT_EQ(counts[line], 1) << line;
      }
    }
  }
  int added = 0;
  int refused_writes = 0;
  for (const auto& entry : counts) {
    if (entry.first.rfind("Added app name=", 0) == 0) {
      EXPECT_EQ(entry.second, 1) << entry.first;
      added += entry.second;
    }
    if (entry.first.rfind("Unable to open 'firebase-heartbeat/heartbeats-stress-c", 0) == 0) {
      EXPECT_NE(entry.first.find(kReadOnlyMark), std::string::npos) << entry.first;
      EXPECT_EQ(entry.second, 1) << entry.first;
      refused_writes += entry.second;
    }
  }
  EXPECT_EQ(added, static_cast<int>(apps.size()));
  EXPECT_EQ(refused_writes, kCreators * (kAppsPerCreator / 4));
  for (int app = 0; app < kAppsPerCreator; ++app) {
    EXPECT_EQ(counts["App " + SharedName(app) + " already created, options will not be applied."],
              kCreators - 1);
  }

  // Every store that accepts writes holds today's heartbeat with a whole
  // agent string; the others stay empty; no temporary file is left.
  const std::map<std::wstring, Bytes> stored = files.Files();
  for (App* app : apps) {
    const std::string file_name = heartbeat::StoreFileName("." + app->name());
    SCOPED_TRACE(file_name);
    auto found = stored.find(kStoreFolder + Wide(file_name));
    ASSERT_NE(found, stored.end());
    if (file_name.find(kReadOnlyMark) != std::string::npos) {
      EXPECT_TRUE(found->second.empty());
      continue;
    }
    const HeartbeatRecord record =
        heartbeat::DecodeHeartbeatRecord(found->second.data(), found->second.size());
    EXPECT_THAT(record.latest_day, ::testing::AnyOf(day_before, day_after));
    ASSERT_EQ(record.days_by_agent.size(), 1u);
    const std::string& agent = record.days_by_agent.begin()->first;
    EXPECT_THAT(agent, ::testing::MatchesRegex("fire-cpp/12\\.7\\.0 .*fire-cpp-stl/MD.*"));
    EXPECT_THAT(agent,
                ::testing::MatchesRegex("([a-z0-9-]+/[0-9A-Za-z._]+ )*[a-z0-9-]+/[0-9A-Za-z._]+"));
  }
  for (const auto& entry : stored) {
    EXPECT_EQ(entry.first.find(L".tmp"), std::wstring::npos) << Narrow(entry.first);
  }
  EXPECT_EQ(stored.size(), apps.size());
}

}  // namespace
}  // namespace firebase
