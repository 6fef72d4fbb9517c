// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/store_file_system.h"

#include <atomic>

namespace firebase {
namespace heartbeat {
namespace {

// Set before the program creates apps (possibly by a static initializer of
// another file), read by the threads that create them.
std::atomic<StoreFileSystem*> g_chosen_file_system{nullptr};

}  // namespace

StoreFileSystem* CurrentStoreFileSystem() {
  StoreFileSystem* chosen = g_chosen_file_system.load(std::memory_order_acquire);
  return chosen != nullptr ? chosen : SystemStoreFileSystem();
}

void SetStoreFileSystem(StoreFileSystem* file_system) {
  g_chosen_file_system.store(file_system, std::memory_order_release);
}

}  // namespace heartbeat
}  // namespace firebase
