// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Linked into keldan_slow_store.exe only: before main runs, the heartbeat
// store's file system is wrapped so that every write of a store file first
// waits KELDAN_BENCH_STORE_DELAY_MS milliseconds, standing for a slow disk.
// The benchmark then shows that app creation never waits for the store.
#include <windows.h>

#include "firebase_app/store_file_system.h"

#ifndef KELDAN_BENCH_STORE_DELAY_MS
#error "KELDAN_BENCH_STORE_DELAY_MS must be defined by the build"
#endif

namespace {

using firebase::heartbeat::FileResult;
using firebase::heartbeat::StoreFileSystemWrapper;

class SlowDisk : public StoreFileSystemWrapper {
 public:
  using StoreFileSystemWrapper::StoreFileSystemWrapper;

  FileResult WriteNewFile(const std::wstring& path, const std::vector<uint8_t>& bytes) override {
    Sleep(KELDAN_BENCH_STORE_DELAY_MS);
    return StoreFileSystemWrapper::WriteNewFile(path, bytes);
  }
  FileResult OverwriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) override {
    Sleep(KELDAN_BENCH_STORE_DELAY_MS);
    return StoreFileSystemWrapper::OverwriteFile(path, bytes);
  }
};

// This file is one of the program's own object files, so the linker always
// keeps it and its initializer runs before any app is created.
const bool kSlowDiskInstalled = [] {
  static SlowDisk slow_disk(firebase::heartbeat::SystemStoreFileSystem());
  firebase::heartbeat::SetStoreFileSystem(&slow_disk);
  return true;
}();

}  // namespace
