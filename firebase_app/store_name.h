// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The heartbeat store file's name, made from the store name (the app's client
// package, ".", and the app's name). Pure code.
#ifndef FIREBASE_APP_STORE_NAME_H_
#define FIREBASE_APP_STORE_NAME_H_

#include <string>

namespace firebase {
namespace heartbeat {

// The name without any of the 14 characters / \ ? % * : | " < > . , ; =
// Every other byte stays, non-ASCII UTF-8 included.
std::string SanitizeStoreName(const std::string& store_name);

// folder + "/" + StoreFileName (firebase_app/inspection.h): "heartbeats-" and
// the sanitised store name (UTF-8).
std::string StoreFileUtf8Path(const std::string& folder, const std::string& store_name);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_STORE_NAME_H_
