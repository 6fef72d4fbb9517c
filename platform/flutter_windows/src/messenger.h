// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's binary messenger object: reference-counted, with a lock that
// callers hold to keep the engine from tearing down under them. It outlives the
// engine when a caller still holds a reference; it then reports itself
// unavailable and every call through it does nothing.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_MESSENGER_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_MESSENGER_H_

#include <atomic>
#include <mutex>

#include "base/scoped_resource.h"

namespace keldan::embedding {

class Engine;

class Messenger {
 public:
  // Starts with one reference, the engine's.
  explicit Messenger(Engine* engine) : engine_(engine) {}
  Messenger(const Messenger&) = delete;
  Messenger& operator=(const Messenger&) = delete;

  void AddRef() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one deletes the messenger.
  static void Release(Messenger* messenger);

  // The lock, recursive: the holder may call any messenger function while it
  // holds it. A std::lock_guard<Messenger> holds it for a scope.
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  // The engine, or null once it has torn down. Call under the lock and use the
  // engine only while holding it.
  Engine* engine() const { return engine_; }

  // Called by the engine's teardown: from then on the messenger is unavailable.
  void Detach();

 private:
  ~Messenger() = default;

  std::atomic<int> references_{1};
  std::recursive_mutex mutex_;
  Engine* engine_;  // guarded by mutex_
};

// One reference to a messenger, dropped when the owner goes.
struct MessengerReferenceTraits {
  using Type = Messenger*;
  static Messenger* Invalid() { return nullptr; }
  static bool IsValid(Messenger* messenger) { return messenger != nullptr; }
  static void Close(Messenger* messenger) { Messenger::Release(messenger); }
};
using MessengerReference = keldan::ScopedResource<MessengerReferenceTraits>;

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_MESSENGER_H_
