// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Linked into keldan_slow_store.exe only, as one of its own object files: the
// heartbeat store's file system of the process is the system's wrapped so
// that every write of a store file first waits KELDAN_BENCH_STORE_DELAY_MS
// milliseconds, standing for a slow disk. The benchmark then shows that app
// creation never waits for the store.
#include <windows.h>

#include "firebase_app/store_file_system.h"

#ifndef KELDAN_BENCH_STORE_DELAY_MS
#error "KELDAN_BENCH_STORE_DELAY_MS must be defined by the build"
#endif

namespace {

using firebase::heartbeat::StoreFileSystemWrapper;

class SlowDisk : public StoreFileSystemWrapper {
 public:
  using StoreFileSystemWrapper::StoreFileSystemWrapper;

  keldan::Status WriteNewFile(const std::wstring& path,
                              const std::vector<uint8_t>& bytes) override {
    Sleep(KELDAN_BENCH_STORE_DELAY_MS);
    return StoreFileSystemWrapper::WriteNewFile(path, bytes);
  }
  keldan::Status OverwriteFile(const std::wstring& path,
                               const std::vector<uint8_t>& bytes) override {
    Sleep(KELDAN_BENCH_STORE_DELAY_MS);
    return StoreFileSystemWrapper::OverwriteFile(path, bytes);
  }
};

}  // namespace

// This definition, in one of the program's own object files, comes before
// the library's (process_store_file_system.cc), which the linker then leaves
// out.
firebase::heartbeat::StoreFileSystem* firebase::heartbeat::ProcessStoreFileSystem() {
  static SlowDisk slow_disk(SystemStoreFileSystem());
  return &slow_disk;
}
