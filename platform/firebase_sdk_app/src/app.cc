// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase/app.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <new>

#include "firebase/library_registry.h"
#include "firebase/log.h"
#include "firebase_app/app_files.h"
#include "platform/firebase_sdk_app/src/app_description.h"

namespace firebase {

const char kDefaultAppName[] = "__FIRAPP_DEFAULT";

namespace {

// Guarded by AppRegistryMutex(). Made on first use and never freed: the apps,
// their heartbeat controllers and those controllers' worker threads must not be
// destroyed by static destructors at process exit.
struct AppRegistry {
  std::map<std::string, App*> apps;  // byte order of names
  App* default_app = nullptr;
};

AppRegistry& Registry() {
  static auto* registry = new AppRegistry;
  return *registry;
}

}  // namespace

App::App(const std::string& name, const AppOptionSet& options)
    : name_(name), options_(options), date_provider_(new heartbeat::DateProviderImpl) {}

App::~App() = default;

const heartbeat::DateProvider& App::date_provider() const { return *date_provider_; }

App* OpenApp(const AppOptionSet& options, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  AppRegistry& registry = Registry();
  auto existing = registry.apps.find(name);
  if (existing != registry.apps.end()) {
    LogError("App %s already created, options will not be applied.", name.c_str());
    return existing->second;
  }
  LogDebug("Creating Firebase App %s for Firebase C++ %s", name.c_str(), kSdkVersion);

  try {
    // The caller's options stay as they are; the app keeps the completed copy.
    // The file is read only when a required option is empty.
    AppOptionSet completed = options;
    if (!FillMissingRequiredOptions(&completed)) return nullptr;

    RecordBuiltInLibraries();
    App* app = new App(name, completed);
    registry.apps.emplace(name, app);
    LogDebug("%s", DescribeAddedApp(name, completed, AppIdentifier(app)).c_str());
    if (name == kDefaultAppName) registry.default_app = app;

    app->heartbeat_controller_ = heartbeat::StartHeartbeat(completed.client_package + "." + name,
                                                           app->logger(), app->date_provider());
    return app;
  } catch (const std::bad_alloc&) {
    LogError("App %s could not be created: out of memory.", name.c_str());
  } catch (...) {
    LogError("App %s could not be fully created.", name.c_str());
  }
  // An app registered before the failure stays usable, only without heartbeat.
  auto made = registry.apps.find(name);
  return made != registry.apps.end() ? made->second : nullptr;
}

App* GetApp(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  const AppRegistry& registry = Registry();
  auto it = registry.apps.find(name);
  return it != registry.apps.end() ? it->second : nullptr;
}

std::vector<App*> ListApps() {
  std::lock_guard<std::recursive_mutex> lock(AppRegistryMutex());
  const AppRegistry& registry = Registry();
  std::vector<App*> apps;
  apps.reserve(registry.apps.size());
  for (const auto& entry : registry.apps) {
    if (entry.second != registry.default_app) apps.push_back(entry.second);
  }
  if (registry.default_app != nullptr) apps.push_back(registry.default_app);
  return apps;
}

}  // namespace firebase
