// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// What tools that look at the app's two files use (keldan-doctor, tests of
// the app registry): the options file names and the reader run in a folder of
// the caller's choice, and where the heartbeat store files live. The store
// file's content is heartbeat_record.h.
#ifndef FIREBASE_APP_INCLUDE_FIREBASE_APP_INSPECTION_H_
#define FIREBASE_APP_INCLUDE_FIREBASE_APP_INSPECTION_H_

#include <cstddef>
#include <string>

#include "base/status.h"
#include "firebase/app_options.h"
#include "firebase_app/app_files.h"

namespace firebase {

// The options file names, tried in this order, relative to the folder the
// program is started in.
constexpr size_t kOptionsFileNameCount = 2;
extern const char* const kOptionsFileNames[kOptionsFileNameCount];

// The reader as the program runs it when started in folder (empty: the
// working directory): reads the file name there, one of kOptionsFileNames or
// another relative name, into options, and logs what the program would log,
// naming the file as that program names it. Nothing is written.
bool ReadOptionsFile(const std::string& folder, const std::string& name, AppOptionSet* options);

// FillMissingRequiredOptions as the program runs it when started in folder.
bool FillMissingRequiredOptions(const std::string& folder, AppOptionSet* options);

namespace heartbeat {

// The folder of the store files, under the user's local application data
// folder.
inline constexpr char kStoreFolderName[] = "firebase-heartbeat";

// How the name of every store file starts; what follows is the sanitised store
// name (StoreFileName).
inline constexpr char kStoreFilePrefix[] = "heartbeats-";

// The name of the store file of store_name (the app's client package, ".",
// and the app's name): "heartbeats-" and the store name without any of
// / \ ? % * : | " < > . , ; =
std::string StoreFileName(const std::string& store_name);

#ifdef _WIN32
// The folder that holds the store files, kStoreFolderName under the user's
// local application data folder, as a UTF-8 path with "/" before the
// folder's own name. Never made here. Fails when the known folder cannot be
// told.
keldan::StatusOr<std::string> StoreFolder();
#endif

}  // namespace heartbeat
}  // namespace firebase

#endif  // FIREBASE_APP_INCLUDE_FIREBASE_APP_INSPECTION_H_
