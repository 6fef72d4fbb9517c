// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "platform/firebase_sdk_app/src/app_description.h"

#include <cstdint>
#include <cstdio>

#include "base/display_text.h"

namespace firebase {

// Builds the line logged for a newly added app and the short number that ends it. The number is a
// narrowed address, so on a 64-bit system two apps could share one; it serves as a label, not as a
// key. DescribeAddedApp masks the API key first, then formats twice with one format string, once
// to measure and once to write, so long options are not cut. It gives an empty string when
// formatting fails.
uint32_t AppIdentifier(const void* app) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(app));
}

std::string DescribeAddedApp(const std::string& name, const AppOptionSet& options,
                             uint32_t app_id) {
  const std::string masked_key = keldan::MaskSecret(options.api_key);
  static const char kFormat[] =
      "Added app name=%s: options, api_key=%s, app_id=%s, database_url=%s, "
      "messaging_sender_id=%s, storage_bucket=%s, project_id=%s (0x%08x)";
  const int length = std::snprintf(
      nullptr, 0, kFormat, name.c_str(), masked_key.c_str(), options.app_id.c_str(),
      options.database_url.c_str(), options.messaging_sender_id.c_str(),
      options.storage_bucket.c_str(), options.project_id.c_str(), static_cast<unsigned>(app_id));
  if (length <= 0) return std::string();
  // One byte more than the measured length, because snprintf also writes a NUL; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int written = std::snprintf(
      &text[0], text.size(), kFormat, name.c_str(), masked_key.c_str(), options.app_id.c_str(),
      options.database_url.c_str(), options.messaging_sender_id.c_str(),
      options.storage_bucket.c_str(), options.project_id.c_str(), static_cast<unsigned>(app_id));
  if (written != length) return std::string();
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace firebase
