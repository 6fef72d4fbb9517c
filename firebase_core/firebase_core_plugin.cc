// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_core/firebase_core_plugin.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace firebase_core_windows {

namespace {

// Carries out the host operations by translating between the channel records and the app module's
// option sets. A compile-time table pairs record fields with options; read one way it turns a
// request into an option set, read the other way it turns a live app into a response.
// initializeApp opens an app and answers with its description or an error, and initializeCore
// describes each app the module lists. The other operations answer at once without calling the app
// module. Each operation calls its result callback once, before it returns.
constexpr char kMissingOptionsCode[] = "missing-options";
constexpr char kNoResourceCode[] = "no-options-resource";
constexpr char kNoResourceMessage[] =
    "This platform has no options resource. Pass the options to initializeApp; an App ID, API "
    "key or project ID left empty there is read from google-services-desktop.json or "
    "google-services.json in the working directory.";

// The options mapping between the record and the app module's option set: for
// each field of CoreFirebaseOptions (records.h), the option it is passed to,
// and whether a response carries the option back. The fields that the native
// side does not use are passed nowhere.
struct OptionOfField {
  // Null when the field is passed nowhere; it must be tested before use, and carried_back counts
  // only when it is set.
  std::string firebase::AppOptionSet::*option;
  bool carried_back;
};
// A field with no specialization below falls back to this entry and is dropped in both directions.
template <auto kMember>
inline constexpr OptionOfField kOptionOfField = {nullptr, false};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::api_key> = {
    &firebase::AppOptionSet::api_key, true};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::app_id> = {
    &firebase::AppOptionSet::app_id, true};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::messaging_sender_id> = {
    &firebase::AppOptionSet::messaging_sender_id, true};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::project_id> = {
    &firebase::AppOptionSet::project_id, true};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::database_url> = {
    &firebase::AppOptionSet::database_url, true};
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::storage_bucket> = {
    &firebase::AppOptionSet::storage_bucket, true};
// The tracking ID goes one way: a request with "T" sets the app's option, but the response leaves
// the field absent.
template <>
inline constexpr OptionOfField kOptionOfField<&CoreFirebaseOptions::tracking_id> = {
    &firebase::AppOptionSet::analytics_tracking_id, false};

// The mapping of a field, by the type of its description.
template <typename Field>
inline constexpr OptionOfField kOptionOf = kOptionOfField<std::decay_t<Field>::kMemberPointer>;

// Exactly the fields that the native side uses are passed on.
constexpr bool EveryUsedFieldIsPassed() {
  bool matches = true;
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    // The comparison works both ways: a used field without an option fails, and so does an unused
    // field that was given one.
    matches &= field.used == (kOptionOf<decltype(field)>.option != nullptr);
  });
  return matches;
}
// Marking a record field as used without adding its specialization above stops the build here.
static_assert(EveryUsedFieldIsPassed(),
              "every field of CoreFirebaseOptions that the native side uses has its option");

}  // namespace

// Without a NUL, find gives npos and substr keeps the whole text. "key", a NUL and "hidden" give
// "key".
std::string CutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

firebase::AppOptionSet OptionSetFromRecord(const CoreFirebaseOptions& record) {
  firebase::AppOptionSet options;
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    constexpr OptionOfField kOption = kOptionOf<decltype(field)>;
    // The branch is discarded at compile time for unmapped fields, so their null member pointer is
    // never applied and their type need not be a text.
    if constexpr (kOption.option != nullptr) {
      const auto& value = field.Of(record);
      // A required text always, an optional one only when present.
      if constexpr (std::decay_t<decltype(field)>::kRequired) {
        options.*kOption.option = CutAtNul(value);
      } else if (value) {
        options.*kOption.option = CutAtNul(*value);
      }
    }
  });
  return options;
}

// Reads the options the app was opened with, not those of the current request, so a repeated
// initializeApp describes the first app.
CoreInitializeResponse ResponseOfApp(const firebase::App& app) {
  const firebase::AppOptionSet& set = app.options();
  CoreInitializeResponse response;
  response.name = CutAtNul(app.name());
  ForEachField<CoreFirebaseOptions>([&](const auto& field) {
    constexpr OptionOfField kOption = kOptionOf<decltype(field)>;
    if constexpr (kOption.option != nullptr && kOption.carried_back) {
      std::string value = CutAtNul(set.*kOption.option);
      // A required text always (possibly empty), an optional one only when
      // it is not empty.
      if (std::decay_t<decltype(field)>::kRequired || !value.empty()) {
        // A database URL sent as an empty text therefore comes back absent, not empty.
        field.Of(response.options) = std::move(value);
      }
    }
  });
  return response;
}

FlutterError MissingOptionsError(const std::string& app_name,
                                 const firebase::AppOptionSet& requested) {
  std::vector<const char*> missing;
  for (const firebase::RequiredOption& option : firebase::kRequiredOptions) {
    // Only the request's own texts are looked at, so an option listed here may still have been
    // found in a file.
    if ((requested.*option.field).empty()) missing.push_back(option.name);
  }
  std::string message = "The app \"" + app_name +
                        "\" was not created: it needs an App ID, an API key and a project ID.";
  if (!missing.empty()) {
    message += " The request left out ";
    for (size_t i = 0; i < missing.size(); ++i) {
      // The last name is joined with " and ", earlier ones with a comma: two names read "App ID
      // and project ID", three read "x, y and z".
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
  // The name is cut before the app is opened, so the lookup and the error message use the same
  // text.
  const std::string name = CutAtNul(app_name);
  firebase::App* app = firebase::OpenApp(options, name);
  // Null means that required options are still missing after the files were tried, and no app was
  // created.
  if (app == nullptr) {
    result(MissingOptionsError(name, options));
    return;
  }
  result(ResponseOfApp(*app));
}

void FirebaseCorePlugin::initializeCore(
    std::function<void(ErrorOr<flutter::EncodableList> reply)> result) {
  flutter::EncodableList responses;
  // Nothing is sorted here: the order of the reply is the order in which the app module lists its
  // apps.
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
  // No error means success, even for a name that was never opened; an existing app stays available
  // through firebase::GetApp.
  result(std::nullopt);
}

}  // namespace firebase_core_windows
