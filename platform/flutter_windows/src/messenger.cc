// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/flutter_windows/src/messenger.h"

namespace keldan::embedding {

void Messenger::Release(Messenger* messenger) {
  // fetch_sub returns the count before the drop, so 1 marks the last reference.
  if (messenger->references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete messenger;
}

void Messenger::Detach() {
  // Waits while another thread holds the lock, so its engine pointer stays usable.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  engine_ = nullptr;
}

}  // namespace keldan::embedding
