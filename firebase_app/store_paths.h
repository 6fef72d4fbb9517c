// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Where heartbeat store files live: the folder "firebase-heartbeat" under the
// user's local application data folder, and the conversions between the UTF-8
// paths that the store builds and the UTF-16 paths that Windows takes.
// Windows only (store_paths_win.cc).
#ifndef FIREBASE_APP_STORE_PATHS_H_
#define FIREBASE_APP_STORE_PATHS_H_

#include <string>

#include "base/status.h"
#include "firebase/log.h"

namespace firebase {
namespace heartbeat {

// UTF-16 to UTF-8 with the lenient conversion; empty input gives empty
// output. Fails with "NativeToUtf8 failed with code N" or "NativeToUtf8
// failed: WideCharToMultiByte returned N". (The reverse, where a failure
// gives the empty path, is keldan::ToWideLenientOrEmpty.)
keldan::StatusOr<std::string> NativeToUtf8(const std::wstring& text);

// The UTF-8 path of local application data + "/" + app_name, with one
// directory per "/"-separated component of app_name made when create is set.
// An empty known folder gives the empty path (not a failure). Fails with the
// message that the store logs.
keldan::StatusOr<std::string> AppDataDir(const char* app_name, bool create);

// The full UTF-16 path of the store file for store_name, making the store
// folder when it is missing. Empty on failure, which is logged at error level
// through logger.
std::wstring StoreFilePath(const std::string& store_name, const Logger& logger);

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_STORE_PATHS_H_
