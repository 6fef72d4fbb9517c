// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "tools/doctor/options_check.h"

#include <filesystem>
#include <system_error>

#include "base/display_text.h"
#include "firebase_app/inspection.h"
#include "tools/doctor/doctor_text.h"

namespace keldan::doctor {
namespace {

using firebase::AppOptionSet;
using firebase::LogLevel;

using Messages = std::vector<std::pair<LogLevel, std::string>>;

// The messages pointer is the one handed to SetLogCallback and must point to a live Messages. The
// text is copied into a std::string, so an entry does not depend on the logger's buffer.
void Record(LogLevel level, const char* text, void* messages) {
  static_cast<Messages*>(messages)->emplace_back(level, text);
}

void Discard(LogLevel, const char*, void*) {}

// The options shown, in the order of the program's own debug line.
std::vector<std::pair<const char*, std::string>> Fields(const AppOptionSet& options) {
  // The API key is masked here, before any caller sees it, so the report for a person never holds
  // the whole key.
  return {{"App ID", options.app_id},
          {"API key", keldan::MaskSecret(options.api_key)},
          {"Project ID", options.project_id},
          {"Database URL", options.database_url},
          {"Storage bucket", options.storage_bucket},
          {"Messaging sender ID", options.messaging_sender_id},
          {"Client package", options.client_package},
          {"Analytics tracking ID", options.analytics_tracking_id}};
}

const char* LevelName(LogLevel level) {
  static const char* const kNames[] = {"VERBOSE", "DEBUG", "INFO", "WARNING", "ERROR", "ASSERT"};
  // The level's value is the index into kNames, so the names must stay in the order of the enum.
  // The range is tested first, and a level outside it gives an empty string instead of a read past
  // the array.
  return level >= firebase::kLogLevelVerbose && level <= firebase::kLogLevelAssert ? kNames[level]
                                                                                   : "";
}

// Members come out in the order they are set here. An option that is not set stays as an empty
// string, where OptionsText writes "(not set)".
Json OptionsJsonObject(const AppOptionSet& options) {
  Json object = Json::object();
  object["app_id"] = JsonText(options.app_id);
  object["api_key_masked"] = JsonText(keldan::MaskSecret(options.api_key));
  object["project_id"] = JsonText(options.project_id);
  object["database_url"] = JsonText(options.database_url);
  object["storage_bucket"] = JsonText(options.storage_bucket);
  object["messaging_sender_id"] = JsonText(options.messaging_sender_id);
  object["client_package"] = JsonText(options.client_package);
  object["analytics_tracking_id"] = JsonText(options.analytics_tracking_id);
  return object;
}

}  // namespace

// Works in two passes: the first tries each file name to learn which one loads, the second runs
// the real completion of an app's options and records what it logs. Files are read from folder;
// shown_folder only goes into the report. The log callback is replaced on the way and is null on
// return.
OptionsCheck RunOptionsCheck(const std::string& folder, const std::string& shown_folder) {
  OptionsCheck check;
  check.folder = shown_folder;

  // Which file supplies the options: the names in the reader's order, each
  // read on its own with the log muted (its messages come in the run below).
  firebase::SetLogCallback(&Discard, nullptr);
  for (const char* name : firebase::kOptionsFileNames) {
    OptionsFileState state;
    state.name = name;
    // A new probe for each name, so values left by a failed read cannot reach the next one.
    AppOptionSet probe;
    state.loads = firebase::ReadOptionsFile(folder, name, &probe);
    // A file that does not load may still exist (malformed, too large).
    std::error_code ignored;
    // With an empty folder the name stands alone and is resolved against the current directory.
    const std::filesystem::path path =
        folder.empty() ? std::filesystem::u8path(name)
                       : std::filesystem::u8path(folder) / std::filesystem::u8path(name);
    // The error_code overload does not throw; a path that cannot be queried counts as not present.
    state.present = state.loads || std::filesystem::exists(path, ignored);
    check.files.push_back(state);
    // The search ends at the first file that loads, so that file is the last entry and later names
    // are not listed. If the first name is absent and the second loads, files holds two entries.
    // The reports rely on this when they look at files.back().
    if (state.loads) {
      check.in_file = probe;
      break;
    }
  }

  // What app creation logs and takes for an app given no options at all.
  Messages messages;
  firebase::SetLogCallback(&Record, &messages);
  check.app_created = firebase::FillMissingRequiredOptions(folder, &check.taken);
  // The callback holds a pointer to the local messages, so it must be removed before they are
  // moved from and go out of scope.
  firebase::SetLogCallback(nullptr, nullptr);
  check.messages = std::move(messages);
  return check;
}

// Both reports build their lines here, so the text and the JSON "line" member agree.
std::string LogLine(LogLevel level, const std::string& text) {
  return firebase::LogLevelPrefix(level) + text;
}

std::string OptionsText(const OptionsCheck& check) {
  std::string out = "Options file in " + check.folder + "\n";
  for (const OptionsFileState& file : check.files) {
    out += "  " + file.name + ": " +
           (file.loads     ? "read, and it supplies the options"
            : file.present ? "present, but the reader rejects it (see the messages below)"
                           : "not there") +
           "\n";
  }
  out += "Messages the program logs when it completes an app's options from this folder:\n";
  if (check.messages.empty()) out += "  (none)\n";
  for (const auto& message : check.messages) {
    out += "  " + LogLine(message.first, message.second) + "\n";
  }
  // Only the last entry can have loaded; the empty test comes first because back() needs an
  // element.
  const bool loaded = !check.files.empty() && check.files.back().loads;
  if (loaded) {
    out += "Options in " + check.files.back().name + ":\n";
    for (const auto& field : Fields(check.in_file)) {
      out += "  " + std::string(field.first) + ": " +
             (field.second.empty() ? std::string("(not set)") : Quote(field.second)) + "\n";
    }
    out +=
        "App creation takes only App ID, API key and Project ID from the file, and only "
        "where the app's own options leave them empty.\n";
  }
  out += check.app_created
             ? "An app whose App ID, API key and Project ID are empty would be created.\n"
             : "An app whose App ID, API key and Project ID are empty would NOT be created: "
               "put a google-services-desktop.json with project_info and a client entry in "
               "this folder, or pass all three options in the app's request.\n";
  return out;
}

std::string OptionsJson(const OptionsCheck& check) {
  Json files = Json::array();
  for (const OptionsFileState& file : check.files) {
    Json entry = Json::object();
    entry["name"] = JsonText(file.name);
    entry["present"] = file.present;
    entry["loads"] = file.loads;
    files.push_back(std::move(entry));
  }
  Json messages = Json::array();
  for (const auto& message : check.messages) {
    Json entry = Json::object();
    entry["level"] = LevelName(message.first);
    entry["text"] = JsonText(message.second);
    entry["line"] = JsonText(LogLine(message.first, message.second));
    messages.push_back(std::move(entry));
  }
  const bool loaded = !check.files.empty() && check.files.back().loads;
  Json document = Json::object();
  document["folder"] = JsonText(check.folder);
  document["files"] = std::move(files);
  document["messages"] = std::move(messages);
  // Null means that no file loaded; an object with empty strings means that one loaded without
  // those options.
  document["file_options"] = loaded ? OptionsJsonObject(check.in_file) : Json(nullptr);
  document["taken_options"] = OptionsJsonObject(check.taken);
  document["app_created"] = check.app_created;
  return JsonLine(document);
}

}  // namespace keldan::doctor
