// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The app module's app object and its process-wide app registry: OpenApp
// creates an app (completing missing required options from the options file
// and starting its heartbeat), ListApps lists the live ones. Apps are never
// destroyed; they live until the process ends.
#ifndef PLATFORM_FIREBASE_SDK_APP_INCLUDE_FIREBASE_APP_H_
#define PLATFORM_FIREBASE_SDK_APP_INCLUDE_FIREBASE_APP_H_

#include <memory>
#include <string>
#include <vector>

#include "firebase/app_options.h"
#include "firebase/library_registry.h"  // RecordLibrary, for the app's users
#include "firebase/log.h"
#include "firebase_app/app_files.h"  // the app's two files, from firebase_app/

namespace firebase {

// The name that makes an app the default app.
extern const char kDefaultAppName[];

class App {
 public:
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The name as given to OpenApp (it may hold any bytes).
  const std::string& name() const { return name_; }
  // The options after completion from the options file.
  const AppOptionSet& options() const { return options_; }
  const Logger& logger() const { return logger_; }
  // Today's UTC day from the system clock; owned by the app.
  const heartbeat::DateProvider& date_provider() const;
  // Null only while OpenApp is still building the app.
  const std::shared_ptr<heartbeat::HeartbeatController>& heartbeat_controller() const {
    return heartbeat_controller_;
  }

 private:
  friend App* OpenApp(const AppOptionSet& options, const std::string& name);

  App(const std::string& name, const AppOptionSet& options);
  // Never runs: apps are never destroyed.
  ~App();

  std::string name_;
  AppOptionSet options_;
  Logger logger_;
  std::unique_ptr<heartbeat::DateProviderImpl> date_provider_;
  std::shared_ptr<heartbeat::HeartbeatController> heartbeat_controller_;
};

// Gives the app of that exact name when it exists (logging an error that the
// options are not applied). Otherwise makes a new app from a copy of options,
// whose empty App ID, API key or project ID are first completed from the
// options file; gives null, with the reason logged, when one of them stays
// empty. A new app is registered, recorded as the default app when its name is
// kDefaultAppName, and has its heartbeat recorded once. Runs under
// AppRegistryMutex; never throws.
App* OpenApp(const AppOptionSet& options, const std::string& name);

// The app of that exact name, or null.
App* GetApp(const std::string& name);

// Every live app in ascending byte order of name, except that the default app,
// when there is one, comes last.
std::vector<App*> ListApps();

}  // namespace firebase

#endif  // PLATFORM_FIREBASE_SDK_APP_INCLUDE_FIREBASE_APP_H_
