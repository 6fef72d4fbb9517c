// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/library_registry.h"

#include <map>

#include "firebase/log.h"

namespace firebase {
namespace {

// Keeps the version of each library name in one map and rebuilds the joined agent text whenever
// the map changes, so that reading the text only copies a stored string. The functions that use
// this state first take AppRegistryMutex().
struct LibraryRegistry {
  std::map<std::string, std::string> versions;  // ordered by byte order of names
  std::string agent;
  bool has_built_ins = false;
};

// Never deleted, so it stays usable while the process exits. The caller holds the lock for as long
// as it uses the reference.
LibraryRegistry& Registry() {
  static auto* registry = new LibraryRegistry;
  return *registry;
}

// An entry with an empty version keeps its slash: {"a": "1", "b": ""} gives "a/1 b/".
void RebuildAgent(LibraryRegistry& registry) {
  std::string agent;
  for (const auto& entry : registry.versions) {
    if (!agent.empty()) agent += ' ';
    agent += entry.first;
    agent += '/';
    agent += entry.second;
  }
  registry.agent = std::move(agent);
}

}  // namespace

std::recursive_mutex& AppRegistryMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

void RecordLibrary(const std::string& name, const std::string& version) {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  LibraryRegistry& registry = Registry();
  auto it = registry.versions.find(name);
  if (it != registry.versions.end()) {
    if (it->second == version) return;
    if (!it->second.empty()) {
      LogWarning(
          "Library %s is already registered with version %s. This will be "
          "overridden with version %s.",
          name.c_str(), it->second.c_str(), version.c_str());
    }
    it->second = version;
  } else {
    registry.versions.emplace(name, version);
  }
  RebuildAgent(registry);
}

void RecordBuiltInLibraries() {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  LibraryRegistry& registry = Registry();
  if (registry.has_built_ins) return;
  // A flag, not a lookup of the names, so a built-in entry replaced later keeps its new version.
  registry.has_built_ins = true;
  // Takes the lock again on this thread, which needs the recursive mutex.
  RecordLibrary("fire-cpp", kSdkVersion);
  RecordLibrary("fire-cpp-os", "windows");
  RecordLibrary("fire-cpp-arch", "x86_64");
  RecordLibrary("fire-cpp-stl", "MD");
  RecordLibrary("fire-cpp-buildsrc", "github_action_built");
}

std::string AgentString() {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  return Registry().agent;
}

}  // namespace firebase
