// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Saves a record over a store folder kept in memory, with a schedule of
// failures read from the input: an open refused, a write failing part-way, the
// rename refused, a removal refused, and the process stopping before or after
// any step. The folder also holds leftover temporary files of other stores and
// writers, and files that are none of ours. Then a later process saves with no
// failures. Aborts unless:
//  - after the first save the store holds the old bytes or the new record's,
//    the new ones exactly when the save said so, and the old ones when it
//    failed;
//  - a save that finished leaves no temporary file of its own behind (unless
//    its removal was refused);
//  - after the later save the store holds its record, no temporary file of a
//    writer that no longer runs is left, and every other file is still there
//    with its content.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/hex.h"
#include "firebase/log.h"
#include "firebase_app/heartbeat_file_store.h"
#include "firebase_app/heartbeat_record.h"
#include "firebase_app/store_file_system.h"

namespace {

using firebase::heartbeat::HeartbeatFileStore;
using firebase::heartbeat::HeartbeatRecord;
typedef std::vector<uint8_t> Bytes;

const std::wstring kFolder = L"C:\\Users\\u\\AppData\\Local/firebase-heartbeat/";
const std::wstring kStore = kFolder + L"heartbeats-shop";

// Thrown by the file system where the schedule ends the process.
struct ProcessStopped {};

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

using keldan::Status;
using keldan::StatusCode;

Status Result(StatusCode code, unsigned long system_error) {
  return keldan::Failure(code, "failed", system_error);
}

// What the schedule makes of one step.
enum class Step {
  kDone,
  kFails,
  kFailsOtherwise,
  kStopsBefore,
  kStopsAfter,
  kMaxValue = kStopsAfter
};

class ScheduledFileSystem : public firebase::heartbeat::StoreFileSystem {
 public:
  ScheduledFileSystem() = default;

  // The steps from now on follow schedule (all done once it runs out).
  void Follow(FuzzedDataProvider* schedule) { schedule_ = schedule; }

  bool CreateIfMissing(const std::wstring& path) override {
    const Step step = Next();
    if (step == Step::kFails || step == Step::kFailsOtherwise) return false;
    files.emplace(path, Bytes());
    After(step);
    return true;
  }
  keldan::StatusOr<std::string> ReadWholeFile(const std::wstring& path, size_t max_size) override {
    const Step step = Next();
    if (step == Step::kFails) return Result(StatusCode::kInUse, 32);
    auto found = files.find(path);
    if (found == files.end()) return Result(StatusCode::kUnavailable, 2);
    if (found->second.size() > max_size) return Result(StatusCode::kTooLarge, 0);
    std::string bytes(found->second.begin(), found->second.end());
    After(step);
    return bytes;
  }
  Status CheckWritable(const std::wstring& path) override {
    const Step step = Next();
    if (step == Step::kFails) return Result(StatusCode::kUnavailable, 5);
    if (step == Step::kFailsOtherwise) return Result(StatusCode::kInUse, 32);
    files.emplace(path, Bytes());
    After(step);
    return Status();
  }
  Status WriteNewFile(const std::wstring& path, const Bytes& bytes) override {
    const Step step = Next();
    if (step == Step::kFails) return Result(StatusCode::kUnavailable, 5);
    if (step == Step::kFailsOtherwise) {
      // The disk fills part-way; the half-written file is removed again.
      return Result(StatusCode::kWriteFailed, 112);
    }
    if (step == Step::kStopsAfter) {
      // The process ends in the middle of the write.
      files[path] = Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2);
      throw ProcessStopped();
    }
    files[path] = bytes;
    return Status();
  }
  Status ReplaceFile(const std::wstring& source, const std::wstring& target) override {
    const Step step = Next();
    if (step == Step::kFails) return Result(StatusCode::kInUse, 5);
    if (step == Step::kFailsOtherwise) return Result(StatusCode::kUnavailable, 87);
    auto found = files.find(source);
    if (found == files.end()) return Result(StatusCode::kUnavailable, 2);
    Bytes moved = std::move(found->second);
    files.erase(found);
    files[target] = std::move(moved);
    After(step);
    return Status();
  }
  Status OverwriteFile(const std::wstring& path, const Bytes& bytes) override {
    const Step step = Next();
    if (step == Step::kFails) return Result(StatusCode::kInUse, 32);
    if (step == Step::kFailsOtherwise) {
      // The disk fills part-way; the old content is written back.
      return Result(StatusCode::kWriteFailed, 112);
    }
    files[path] = bytes;
    After(step);
    return Status();
  }
  bool RemoveFile(const std::wstring& path) override {
    const Step step = Next();
    if (step == Step::kFails || step == Step::kFailsOtherwise) {
      removal_refused = true;
      return false;
    }
    const bool removed = files.erase(path) == 1;
    After(step);
    return removed;
  }
  std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                      const std::wstring& prefix) override {
    const Step step = Next();
    std::vector<std::wstring> names;
    for (const auto& entry : files) {
      if (entry.first.compare(0, folder.size(), folder) != 0) continue;
      const std::wstring name = entry.first.substr(folder.size());
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    After(step);
    return names;
  }
  uint32_t CurrentProcessId() override { return process_id; }
  uint64_t CurrentProcessStartTime() override { return start_time; }
  uint32_t CurrentThreadId() override { return 7; }
  bool IsProcessRunning(uint32_t id, uint64_t started) override {
    return (id == process_id && started == start_time) || running.count({id, started}) != 0;
  }

  std::map<std::wstring, Bytes> files;
  std::set<std::pair<uint32_t, uint64_t>> running;  // other processes: id, start time
  uint32_t process_id = 0x100;
  uint64_t start_time = 0x1d9f00aabbccdd0;
  bool removal_refused = false;

 private:
  Step Next() {
    if (schedule_ == nullptr || schedule_->remaining_bytes() == 0) return Step::kDone;
    const Step step = schedule_->ConsumeEnum<Step>();
    if (step == Step::kStopsBefore) throw ProcessStopped();
    return step;
  }
  static void After(Step step) {
    if (step == Step::kStopsAfter) throw ProcessStopped();
  }

  FuzzedDataProvider* schedule_ = nullptr;
};

// Names the fuzzer gives the files it leaves in the folder.
std::wstring Hex(uint64_t value, size_t digits) {
  return keldan::HexNumber<wchar_t>(value, digits);
}

std::wstring Widen(const std::string& text) {
  std::wstring wide;
  for (char c : text) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return wide;
}

HeartbeatRecord RecordOf(const std::string& day, const std::string& agent) {
  HeartbeatRecord record;
  record.latest_day = day;
  record.days_by_agent[agent] = {day};
  return record;
}

void DropLog(firebase::LogLevel, const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    firebase::SetLogCallback(&DropLog, nullptr);
    return true;
  }();
  (void)silenced;
  FuzzedDataProvider input(data, size);
  ScheduledFileSystem files;

  // The folder: the store's old content, then leftovers and other files.
  const Bytes old_bytes =
      input.ConsumeBool()
          ? input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 64))
          : firebase::heartbeat::EncodeHeartbeatRecord(RecordOf("2024-03-06", "agent/1"));
  files.files[kStore] = old_bytes;
  // Temporary files: the ended writers' must go, the running ones' stay.
  // With their writers: the same writer may also be made a running one.
  std::map<std::wstring, std::pair<uint32_t, uint64_t>> ended_temporaries;
  const int extra_files = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < extra_files; ++i) {
    uint32_t process = input.ConsumeIntegral<uint32_t>();
    // The two processes that save are never among these.
    if (process == 0x100 || process == 0x200) process |= 0x1000;
    const uint64_t started = input.ConsumeIntegral<uint64_t>();
    const std::wstring temporary = L"heartbeats." + Hex(input.ConsumeIntegral<uint32_t>(), 8) +
                                   L"." + Hex(process, 1) + L"." + Hex(started, 1) + L"." +
                                   Hex(input.ConsumeIntegral<uint32_t>(), 1) + L".tmp";
    switch (input.ConsumeIntegralInRange(0, 2)) {
      case 0:
        files.files[kFolder + temporary] = Bytes{1};
        ended_temporaries[kFolder + temporary] = {process, started};
        break;
      case 1:
        files.running.insert({process, started});
        files.files[kFolder + temporary] = Bytes{2};
        break;
      default:
        // Not one of ours, however close its name comes.
        files.files[kFolder + temporary + Widen(input.ConsumeRandomLengthString(8)) + L"~"] =
            Bytes{3};
        files.files[kFolder + L"heartbeats-" + Widen(input.ConsumeRandomLengthString(12)) + L"~"] =
            Bytes{4};
        break;
    }
  }
  for (auto it = ended_temporaries.begin(); it != ended_temporaries.end();) {
    it = files.running.count(it->second) != 0 ? ended_temporaries.erase(it) : std::next(it);
  }
  const std::map<std::wstring, Bytes> before = files.files;

  // The first process saves, following the schedule.
  firebase::Logger logger;
  const HeartbeatRecord first_record = RecordOf("2024-03-07", "agent/1");
  const Bytes first_bytes = firebase::heartbeat::EncodeHeartbeatRecord(first_record);
  files.Follow(&input);
  bool stopped = false;
  bool saved = false;
  std::wstring own_temporary;
  try {
    HeartbeatFileStore store(kStore, "shop", logger, &files);
    own_temporary = store.TemporaryPath();
    saved = store.SaveRecord(first_record);
  } catch (const ProcessStopped&) {
    stopped = true;
  }
  files.Follow(nullptr);
  const Bytes& after_first = files.files[kStore];
  if (!stopped && saved && after_first != first_bytes) Fail("a save that succeeded left no record");
  if (!stopped && !saved && after_first != old_bytes) Fail("a failed save changed the store");
  if (stopped && after_first != old_bytes && after_first != first_bytes) {
    Fail("a stopped save left the store holding neither record");
  }
  if (!stopped && !files.removal_refused && !own_temporary.empty() &&
      files.files.count(own_temporary) != 0) {
    Fail("a finished save left its temporary file");
  }
  if (!own_temporary.empty() && files.files.count(own_temporary) != 0) {
    ended_temporaries[own_temporary] = {files.process_id, files.start_time};
  }

  // The first process has ended; a later one saves with nothing failing.
  files.process_id = 0x200;
  const HeartbeatRecord second_record = RecordOf("2024-03-08", "agent/1");
  {
    HeartbeatFileStore store(kStore, "shop", logger, &files);
    if (!store.SaveRecord(second_record)) Fail("a save with nothing failing failed");
  }
  if (files.files[kStore] != firebase::heartbeat::EncodeHeartbeatRecord(second_record)) {
    Fail("the later save left no record");
  }
  for (const auto& temporary : ended_temporaries) {
    if (files.files.count(temporary.first) != 0) Fail("a leftover of an ended writer stayed");
  }
  for (const auto& entry : before) {
    if (entry.first == kStore || ended_temporaries.count(entry.first) != 0) continue;
    auto found = files.files.find(entry.first);
    if (found == files.files.end() || found->second != entry.second) {
      Fail("a file that is not an ended writer's leftover was changed");
    }
  }
  for (const auto& entry : files.files) {
    if (entry.first != kStore && before.count(entry.first) == 0) Fail("a new file stayed");
  }
  return 0;
}
