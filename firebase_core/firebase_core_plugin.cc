// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_core/firebase_core_plugin.h"

#include <utility>
#include <vector>

namespace firebase_core_windows {

namespace {

constexpr char kMissingOptionsCode[] = "missing-options";
constexpr char kNoResourceCode[] = "no-options-resource";
constexpr char kNoResourceMessage[] =
    "This platform has no options resource. Pass the options to initializeApp; an App ID, API "
    "key or project ID left empty there is read from google-services-desktop.json or "
    "google-services.json in the working directory.";

}  // namespace

std::string CutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

firebase::AppOptionSet OptionSetFromRecord(const CoreFirebaseOptions& record) {
  firebase::AppOptionSet options;
  options.api_key = CutAtNul(record.api_key);
  options.app_id = CutAtNul(record.app_id);
  options.messaging_sender_id = CutAtNul(record.messaging_sender_id);
  options.project_id = CutAtNul(record.project_id);
  if (record.database_url) options.database_url = CutAtNul(*record.database_url);
  if (record.storage_bucket) options.storage_bucket = CutAtNul(*record.storage_bucket);
  if (record.tracking_id) options.analytics_tracking_id = CutAtNul(*record.tracking_id);
  return options;
}

CoreInitializeResponse ResponseOfApp(const firebase::App& app) {
  const firebase::AppOptionSet& set = app.options();
  CoreInitializeResponse response;
  response.name = CutAtNul(app.name());
  response.options.api_key = CutAtNul(set.api_key);
  response.options.app_id = CutAtNul(set.app_id);
  response.options.messaging_sender_id = CutAtNul(set.messaging_sender_id);
  response.options.project_id = CutAtNul(set.project_id);
  std::string database_url = CutAtNul(set.database_url);
  if (!database_url.empty()) response.options.database_url = std::move(database_url);
  std::string storage_bucket = CutAtNul(set.storage_bucket);
  if (!storage_bucket.empty()) response.options.storage_bucket = std::move(storage_bucket);
  return response;
}

FlutterError MissingOptionsError(const std::string& app_name,
                                 const firebase::AppOptionSet& requested) {
  std::vector<const char*> missing;
  for (const firebase::RequiredOption& option : firebase::kRequiredOptions) {
    if ((requested.*option.field).empty()) missing.push_back(option.name);
  }
  std::string message = "The app \"" + app_name +
                        "\" was not created: it needs an App ID, an API key and a project ID.";
  if (!missing.empty()) {
    message += " The request left out ";
    for (size_t i = 0; i < missing.size(); ++i) {
      if (i > 0) message += i + 1 == missing.size() ? " and " : ", ";
      message += missing[i];
    }
    message +=
        ", and google-services-desktop.json or google-services.json in the working directory "
        "did not supply all of them.";
  }
  return FlutterError(kMissingOptionsCode, message);
}

void FirebaseCorePlugin::initializeApp(
    const std::string& app_name, const CoreFirebaseOptions& initialize_app_request,
    std::function<void(ErrorOr<CoreInitializeResponse> reply)> result) {
  const firebase::AppOptionSet options = OptionSetFromRecord(initialize_app_request);
  const std::string name = CutAtNul(app_name);
  firebase::App* app = firebase::OpenApp(options, name);
  if (app == nullptr) {
    result(MissingOptionsError(name, options));
    return;
  }
  result(ResponseOfApp(*app));
}

void FirebaseCorePlugin::initializeCore(
    std::function<void(ErrorOr<flutter::EncodableList> reply)> result) {
  flutter::EncodableList responses;
  for (const firebase::App* app : firebase::ListApps()) {
    responses.emplace_back(flutter::CustomEncodableValue(ResponseOfApp(*app)));
  }
  result(std::move(responses));
}

void FirebaseCorePlugin::optionsFromResource(
    std::function<void(ErrorOr<CoreFirebaseOptions> reply)> result) {
  result(FlutterError(kNoResourceCode, kNoResourceMessage));
}

void FirebaseCorePlugin::setAutomaticDataCollectionEnabled(
    const std::string&, bool, std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

void FirebaseCorePlugin::setAutomaticResourceManagementEnabled(
    const std::string&, bool, std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

void FirebaseCorePlugin::Delete(const std::string&,
                                std::function<void(std::optional<FlutterError> reply)> result) {
  result(std::nullopt);
}

}  // namespace firebase_core_windows
