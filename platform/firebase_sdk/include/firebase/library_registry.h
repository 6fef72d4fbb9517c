// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The app module's process-wide registry of libraries and their versions, and
// the agent string made from it. The registry and the app registry share one
// recursive lock.
#ifndef PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LIBRARY_REGISTRY_H_
#define PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LIBRARY_REGISTRY_H_

#include <mutex>
#include <string>

namespace firebase {

// The app module's own version: the built-in entry "fire-cpp" of the library
// registry, and what the log names when it creates an app.
inline constexpr char kSdkVersion[] = "12.7.0";

// The process-wide lock over the app registry and the library registry.
// Created on first use, never destroyed.
std::recursive_mutex& AppRegistryMutex();

// Records the version under the name. A different non-empty version already
// recorded is replaced after a warning; the same version changes nothing.
void RecordLibrary(const std::string& name, const std::string& version);

// Records the app module's own entries the first time it is called; later
// calls do nothing.
void RecordBuiltInLibraries();

// name/version of every entry in byte order of the names, joined by spaces.
std::string AgentString();

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_INCLUDE_FIREBASE_LIBRARY_REGISTRY_H_
