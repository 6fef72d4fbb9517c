// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The store's load and save rules over a file system kept in memory, whose
// operations can be made to fail one by one: what a save does when the store
// may not be written, when the rename is refused, when the disk is full, and
// which leftover temporary files it removes.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/store_file_system.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/log_capture.h"

namespace firebase {
namespace heartbeat {
namespace {

using ::testing::ElementsAre;
typedef std::vector<uint8_t> Bytes;

// The trailing slash matters: PathOf() appends a bare file name, and ListFiles() takes whatever
// follows the folder text as the name.
constexpr wchar_t kFolder[] = L"C:\\Users\\u\\AppData\\Local/firebase-heartbeat/";
// These three ids appear in hexadecimal in the temporary file's name, here as
// "1f4.1d9f00aabbccdd0.2a8.tmp", and the tests below spell that text out. Changing one here means
// changing those strings too.
constexpr uint32_t kOwnProcess = 0x1f4;
constexpr uint64_t kOwnStart = 0x1d9f00aabbccdd0;
constexpr uint32_t kOwnThread = 0x2a8;

using keldan::Status;
using keldan::StatusCode;

Status Result(StatusCode code, unsigned long system_error = 0) {
  return keldan::Failure(code, "failed", system_error);
}

// Files in memory. Each operation gives its *_result when that is a failure
// instead of doing its work.
class MemoryFileSystem : public StoreFileSystem {
 public:
  // emplace leaves a file that is already there untouched, so building a store over existing
  // content keeps that content.
  bool CreateIfMissing(const std::wstring& path) override {
    if (!create_ok) return false;
    files.emplace(path, Bytes());
    return true;
  }
  // A forced read_result wins over the file's real state. Otherwise a missing file gives
  // kUnavailable, and a file of exactly max_size bytes is still read; one byte more gives
  // kTooLarge.
  keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) override {
    if (!read_result.ok()) return read_result;
    auto found = files.find(path);
    if (found == files.end()) return Result(StatusCode::kUnavailable, 2);
    if (found->second.size() > max_size) return Result(StatusCode::kTooLarge);
    return std::string(found->second.begin(), found->second.end());
  }
  // Success also makes a missing file, empty, but never changes the content of an existing one. A
  // forced failure makes nothing.
  Status CheckWritable(const std::wstring& path) override {
    if (!check_result.ok()) return check_result;
    files.emplace(path, Bytes());
    return Status();
  }
  Status WriteNewFile(const std::wstring& path, const Bytes& bytes) override {
    // Counted before the forced failure is looked at, so the counter tells of attempts, not
    // successes. A count of 0 therefore proves that the store never tried to write a temporary
    // file.
    ++new_files_written;
    if (!write_new_result.ok()) return write_new_result;
    files[path] = bytes;
    return Status();
  }
  // A refused rename leaves the source in the map, so the store has to remove its temporary file
  // itself; the Names() check in the save test would show one that stayed. On success the source
  // is gone and the target holds its bytes, whether or not the target existed before.
  Status ReplaceFile(const std::wstring& source, const std::wstring& target) override {
    if (!replace_result.ok()) return replace_result;
    files[target] = files[source];
    files.erase(source);
    return Status();
  }
  Status OverwriteFile(const std::wstring& path, const Bytes& bytes) override {
    if (!overwrite_result.ok()) return overwrite_result;
    files[path] = bytes;
    return Status();
  }
  // Erasing by key gives 0 or 1, so the result is true just when the file was there.
  bool RemoveFile(const std::wstring& path) override { return files.erase(path) == 1; }
  std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                      const std::wstring& prefix) override {
    // folder must end in its separator, since the rest of the path is taken as the name. A rest
    // that still holds a slash or backslash lies in a subfolder and is skipped. An empty prefix
    // matches every name, and the names come out in the map's sorted order.
    std::vector<std::wstring> names;
    for (const auto& entry : files) {
      if (entry.first.compare(0, folder.size(), folder) != 0) continue;
      const std::wstring name = entry.first.substr(folder.size());
      if (name.find_first_of(L"/\\") == std::wstring::npos &&
          name.compare(0, prefix.size(), prefix) == 0) {
        names.push_back(name);
      }
    }
    return names;
  }
  uint32_t CurrentProcessId() override { return kOwnProcess; }
  uint64_t CurrentProcessStartTime() override { return kOwnStart; }
  uint32_t CurrentThreadId() override { return thread; }
  // A process is known by its id and start time together. An id that matches with another start
  // time counts as ended, which is how a reused id is told from the process that had it before.
  bool IsProcessRunning(uint32_t process_id, uint64_t start_time) override {
    return (process_id == kOwnProcess && start_time == kOwnStart) ||
           running.count({process_id, start_time}) != 0;
  }

  // Names of the files in kFolder, in order.
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names = ListFiles(kFolder, L"");
    return names;
  }

  // Keyed by full path. The order of the map is what lets the tests compare name lists with
  // ElementsAre.
  std::map<std::wstring, Bytes> files;
  std::set<std::pair<uint32_t, uint64_t>> running;  // other processes: id, start time
  uint32_t thread = kOwnThread;
  bool create_ok = true;
  // A default Status is a success, so an operation does its real work in memory until a test puts
  // a failure here.
  Status read_result, check_result, write_new_result, replace_result, overwrite_result;
  int new_files_written = 0;
};

// The day is both the latest day and the single day of one agent, so records of two different days
// differ and a test can tell the old content from the new.
HeartbeatRecord Record(const std::string& day) {
  HeartbeatRecord record;
  record.latest_day = day;
  record.days_by_agent["a/1"] = {day};
  return record;
}

class StoreRulesTest : public ::testing::Test {
 protected:
  std::wstring PathOf(const std::wstring& name) { return kFolder + name; }
  // The store is handed this text separately from the wide path and shows it in its messages, so
  // the expected log lines are built from it.
  std::string Utf8PathOf(const std::string& name) {
    return "C:\\Users\\u\\AppData\\Local/firebase-heartbeat/" + name;
  }

  Logger logger_;
  MemoryFileSystem files_;
};

TEST_F(StoreRulesTest, SaveNeverDoesWorseThanAPlainWrite) {
  const Bytes old_bytes = EncodeHeartbeatRecord(Record("2024-03-06"));
  const Bytes new_bytes = EncodeHeartbeatRecord(Record("2024-03-07"));
  const std::string shown = Utf8PathOf("heartbeats-shop");
  // Each row forces the outcome of the four steps of a save. A refused rename, or a temporary file
  // that cannot be made, leads on to the in-place write; a full disk at the temporary file does
  // not. That row leaves the overwrite able to succeed, so its false result proves that the
  // overwrite was not tried. When the in-place write fails too, its own failure picks the message:
  // kInUse gives the "Unable to open" line, kWriteFailed the line with the error code.
  const struct {
    const char* label;
    Status check, write_new, replace, overwrite;
    bool saved;
    std::vector<std::string> log;
  } kCases[] = {
      {"temporary file renamed over the store", {}, {}, {}, {}, true, {}},
      {"store read-only or denied",
       Result(StatusCode::kUnavailable, 5),
       {},
       {},
       {},
       false,
       {"Unable to open '" + shown + "' for writing."}},
      {"store held by a reader that refuses writers",
       Result(StatusCode::kInUse, 32),
       {},
       {},
       {},
       false,
       {"Unable to open '" + shown + "' for writing."}},
      {"rename refused while a reader holds the store: written in place",
       {},
       {},
       Result(StatusCode::kInUse, 5),
       {},
       true,
       {}},
      {"rename failing otherwise: written in place",
       {},
       {},
       Result(StatusCode::kUnavailable, 87),
       {},
       true,
       {}},
      {"temporary file cannot be made in the folder: written in place",
       {},
       Result(StatusCode::kUnavailable, 5),
       {},
       {},
       true,
       {}},
      {"disk full while writing the temporary file",
       {},
       Result(StatusCode::kWriteFailed, 112),
       {},
       {},
       false,
       {"Unable to write '" + shown + "' (error code: 112); the file keeps its old content."}},
      {"rename refused, then the disk is full in place",
       {},
       {},
       Result(StatusCode::kInUse, 5),
       Result(StatusCode::kWriteFailed, 112),
       false,
       {"Unable to write '" + shown + "' (error code: 112); the file keeps its old content."}},
      {"rename refused, then the reader refuses writers",
       {},
       {},
       Result(StatusCode::kInUse, 5),
       Result(StatusCode::kInUse, 32),
       false,
       {"Unable to open '" + shown + "' for writing."}},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    // Starting afresh clears the forced results, the files and the attempt counter of the row
    // before, so it has to come before the lines that set this row up.
    files_ = MemoryFileSystem();
    files_.files[PathOf(L"heartbeats-shop")] = old_bytes;
    files_.check_result = test_case.check;
    files_.write_new_result = test_case.write_new;
    files_.replace_result = test_case.replace;
    files_.overwrite_result = test_case.overwrite;
    HeartbeatFileStore store(PathOf(L"heartbeats-shop"), shown, logger_, &files_);
    keldan::test::LogCapture log;
    EXPECT_EQ(store.SaveRecord(Record("2024-03-07")), test_case.saved);
    EXPECT_EQ(log.texts(), test_case.log);
    // For a store that had vanished, operator[] would give empty bytes and also put the name back,
    // so this comparison is what notices a lost file, not the name list below.
    EXPECT_EQ(files_.files[PathOf(L"heartbeats-shop")], test_case.saved ? new_bytes : old_bytes);
    // No temporary file stays behind, whatever happened.
    EXPECT_THAT(files_.Names(), ElementsAre(L"heartbeats-shop"));
    // When the store may not be written, the save has to stop before it makes a temporary file,
    // not merely clean one up afterwards.
    if (!files_.check_result.ok()) {
      EXPECT_EQ(files_.new_files_written, 0);
    }
  }
}

TEST_F(StoreRulesTest, SaveWithoutPathChangesNothing) {
  HeartbeatFileStore store(L"", "", logger_, &files_);
  // Capturing starts after construction, which logs a line of its own when there is no path; just
  // the messages of the save and the load are compared.
  keldan::test::LogCapture log;
  EXPECT_FALSE(store.SaveRecord(Record("2024-03-07")));
  HeartbeatRecord record;
  EXPECT_FALSE(store.LoadRecord(&record));
  EXPECT_THAT(log.texts(),
              ElementsAre("Unable to open '' for writing.", "Unable to open '' for reading."));
  // The in-memory CreateIfMissing(), CheckWritable() and write operations would each add an entry
  // under the empty path, so an empty map shows that none of them did its work.
  EXPECT_TRUE(files_.files.empty());
}

TEST_F(StoreRulesTest, StoreWithoutFileSystemKeepsNothingSilently) {
  // Capturing starts before construction here, since a store with a null file system must be
  // silent from the start, unlike one with an empty path.
  keldan::test::LogCapture log;
  HeartbeatFileStore store(PathOf(L"heartbeats-shop"), "shown", logger_, nullptr);
  HeartbeatRecord record;
  EXPECT_FALSE(store.LoadRecord(&record));
  EXPECT_FALSE(store.SaveRecord(Record("2024-03-07")));
  EXPECT_THAT(log.texts(), ElementsAre());
}

TEST_F(StoreRulesTest, LoadReportsEachFailure) {
  const Bytes stored = EncodeHeartbeatRecord(Record("2024-03-06"));
  const std::string shown = Utf8PathOf("heartbeats-shop");
  // kUnavailable and kInUse share one message, while kTooLarge and kSizeUnknown have their own.
  // kCut is the odd one: the load succeeds silently, yet the record is a fresh one.
  const struct {
    const char* label;
    Status read;
    bool loaded;
    std::vector<std::string> log;
  } kCases[] = {
      {"read", {}, true, {}},
      {"cannot be opened",
       Result(StatusCode::kUnavailable, 2),
       false,
       {"Unable to open '" + shown + "' for reading."}},
      {"held by a writer that refuses readers",
       Result(StatusCode::kInUse, 32),
       false,
       {"Unable to open '" + shown + "' for reading."}},
      {"too large",
       Result(StatusCode::kTooLarge),
       false,
       {"'" + shown + "' is too large to read."}},
      {"size unknown",
       Result(StatusCode::kSizeUnknown, 1),
       false,
       {"Failed to determine size of '" + shown + "'."}},
      {"cut while it was read: a fresh record", Result(StatusCode::kCut), true, {}},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    files_.files[PathOf(L"heartbeats-shop")] = stored;
    files_.read_result = test_case.read;
    HeartbeatFileStore store(PathOf(L"heartbeats-shop"), shown, logger_, &files_);
    keldan::test::LogCapture log;
    HeartbeatRecord record;
    EXPECT_EQ(store.LoadRecord(&record), test_case.loaded);
    EXPECT_EQ(log.texts(), test_case.log);
    // Not the same as test_case.loaded: in the kCut row the load gives true, but the stored day
    // must not show up in the record.
    const bool whole = test_case.read.ok();
    EXPECT_EQ(record, whole ? Record("2024-03-06") : HeartbeatRecord());
  }
}

TEST_F(StoreRulesTest, ConstructionCreatesTheFileOrSaysSo) {
  {
    keldan::test::LogCapture log;
    HeartbeatFileStore store(PathOf(L"heartbeats-new"), "shown", logger_, &files_);
    EXPECT_THAT(log.texts(), ElementsAre());
    EXPECT_EQ(files_.files[PathOf(L"heartbeats-new")], Bytes());
  }
  // The first store's file stays in the map; the forced failure concerns the second store alone,
  // whose message has neither "for reading" nor "for writing".
  files_.create_ok = false;
  keldan::test::LogCapture log;
  HeartbeatFileStore store(PathOf(L"heartbeats-other"), "shown", logger_, &files_);
  EXPECT_THAT(log.texts(), ElementsAre("Unable to open 'shown'."));
}

TEST_F(StoreRulesTest, TemporaryNameIsShortAndOwnedByOneWriter) {
  // The name has 11 + 240 = 251 characters, close to the 255 that Windows file systems commonly
  // allow, so ids appended to it would not fit. The temporary name carries a hash in its place.
  const std::wstring long_name = L"heartbeats-" + std::wstring(240, L'x');
  HeartbeatFileStore long_store(PathOf(long_name), "long", logger_, &files_);
  HeartbeatFileStore short_store(PathOf(L"heartbeats-x"), "short", logger_, &files_);
  const std::wstring long_temporary = long_store.TemporaryPath();
  const std::wstring short_temporary = short_store.TemporaryPath();
  for (const std::wstring& temporary : {long_temporary, short_temporary}) {
    SCOPED_TRACE(std::string(temporary.begin(), temporary.end()));
    ASSERT_EQ(temporary.compare(0, std::wstring(kFolder).size(), kFolder), 0);
    const std::wstring name = temporary.substr(std::wstring(kFolder).size());
    // The longest possible name fits: "heartbeats." takes 11 characters, the hash and its dot 9,
    // the ids at most 8, 16 and 8 with two dots between them, and ".tmp" 4, which makes 58.
    EXPECT_LE(name.size(), 60u);
    EXPECT_EQ(name.compare(0, 11, L"heartbeats."), 0);
    // Position 20 is just past "heartbeats.", the 8 hash digits and their dot. The ids are written
    // without leading zeros.
    EXPECT_EQ(name.substr(20), L"1f4.1d9f00aabbccdd0.2a8.tmp");
  }
  // Another store, or another thread of this process, writes a file of its own.
  EXPECT_NE(long_temporary, short_temporary);
  // The same store object gives another name now, so the thread id is asked for at each call and
  // not kept from construction.
  files_.thread = kOwnThread + 1;
  EXPECT_NE(short_store.TemporaryPath(), short_temporary);

  // A long store name still gets its day.
  keldan::test::LogCapture log;
  EXPECT_TRUE(long_store.SaveRecord(Record("2024-03-07")));
  EXPECT_THAT(log.texts(), ElementsAre());
  EXPECT_EQ(files_.files[PathOf(long_name)], EncodeHeartbeatRecord(Record("2024-03-07")));
}

TEST_F(StoreRulesTest, SaveRemovesOnlyLeftoversOfEndedWritersOfAnyStore) {
  HeartbeatFileStore store(PathOf(L"heartbeats-shop"), "shop", logger_, &files_);
  HeartbeatFileStore other(PathOf(L"heartbeats-other"), "other", logger_, &files_);
  // "heartbeats.<hash>." of each store.
  const std::wstring own = store.TemporaryPath().substr(std::wstring(kFolder).size(), 20);
  // The 20 characters are "heartbeats." (11), the hash (8) and a dot.
  const std::wstring others = other.TemporaryPath().substr(std::wstring(kFolder).size(), 20);
  ASSERT_NE(own, others);
  // One other process runs, with id 0x77 and start time 5. A name with "77.5" thus belongs to a
  // live writer, while "77.4" belongs to an ended one.
  files_.running = {{0x77, 5}};
  // Names that do not parse exactly as a temporary name stay, even though no process 99 runs. The
  // limits are tried from both sides: ffffffff is the largest 32-bit id and is accepted, 100000000
  // is one more and is not; 10000000000000000 is likewise one past the largest 64-bit start time.
  // Upper-case digits are refused because the store writes lower-case ones.
  const struct {
    const char* label;
    std::wstring name;
    bool removed;
  } kCases[] = {
      {"ended writer", own + L"99.5.1.tmp", true},
      {"ended writer, long ids", own + L"ffffffff.ffffffffffffffff.ffffffff.tmp", true},
      {"writer still running", own + L"77.5.1.tmp", false},
      {"its id reused by a later process", own + L"77.4.1.tmp", true},
      {"another thread of this process", own + L"1f4.1d9f00aabbccdd0.5.tmp", false},
      {"ended writer of another store", others + L"99.5.1.tmp", true},
      {"writer of another store still running", others + L"77.5.1.tmp", false},
      {"hash of the wrong length", L"heartbeats.1234567.99.5.1.tmp", false},
      {"another program's file of a like name", L"heartbeats.notes.tmp", false},
      {"not a process id", own + L"9z.5.1.tmp", false},
      {"upper-case digits", own + L"9A.5.1.tmp", false},
      {"process id too large", own + L"100000000.5.1.tmp", false},
      {"start time too large", own + L"99.10000000000000000.1.tmp", false},
      {"thread id too large", own + L"99.5.100000000.tmp", false},
      {"no thread id", own + L"99.5.tmp", false},
      {"empty thread id", own + L"99.5..tmp", false},
      {"other ending", own + L"99.5.1.tmpx", false},
      {"a store file", L"heartbeats-shop99", false},
  };
  for (const auto& test_case : kCases) files_.files[PathOf(test_case.name)] = Bytes{1};
  // One save through one store has to deal with all the planted files, those of the other store
  // included.
  ASSERT_TRUE(store.SaveRecord(Record("2024-03-07")));
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.label);
    // count() looks without inserting, whereas operator[] would create the very entry whose
    // absence is checked.
    EXPECT_EQ(files_.files.count(PathOf(test_case.name)), test_case.removed ? 0u : 1u);
  }
}

}  // namespace
}  // namespace heartbeat
}  // namespace firebase
