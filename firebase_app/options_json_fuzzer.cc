// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Feeds arbitrary text to the options file parser: it must give a result and
// log, never crash, leak or read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "firebase/log.h"
#include "firebase_app/options_file.h"

namespace {

void DropLog(firebase::LogLevel, const char*, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    firebase::SetLogCallback(&DropLog, nullptr);
    return true;
  }();
  (void)silenced;
  const std::string text(reinterpret_cast<const char*>(data), size);
  firebase::AppOptionSet options;
  firebase::ParseOptionsJson(text.c_str(), &options);
  return 0;
}
