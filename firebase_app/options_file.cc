// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include "firebase_app/options_file.h"

#include <new>
#include <string>
#include <string_view>

#include "base/utf_conversion.h"
#include "base/whole_file.h"
#include "firebase/log.h"
#include "firebase_app/google_services_generated.h"
#include "flatbuffers/idl.h"

namespace firebase {

const char* const kOptionsFileNames[kOptionsFileNameCount] = {"google-services-desktop.json",
                                                              "google-services.json"};

namespace {

// Assigns the string when the file holds it (an empty string counts as held).
void AssignIfPresent(const flatbuffers::String* value, std::string* field) {
  if (value != nullptr) field->assign(value->c_str(), value->size());
}

// The first client whose client_info.android_client_info.package_name exists.
const fbs::Client* ChooseClient(const fbs::GoogleServices& root) {
  if (root.client() == nullptr) return nullptr;
  for (const fbs::Client* client : *root.client()) {
    if (client == nullptr || client->client_info() == nullptr) continue;
    const fbs::AndroidClientInfo* android = client->client_info()->android_client_info();
    if (android != nullptr && android->package_name() != nullptr) return client;
  }
  return nullptr;
}

void AssignFromClient(const fbs::Client& client, AppOptionSet* options) {
  const fbs::ClientInfo& info = *client.client_info();
  AssignIfPresent(info.android_client_info()->package_name(), &options->client_package);
  if (client.api_key() != nullptr) {
    for (const fbs::ApiKey* key : *client.api_key()) {
      if (key != nullptr && key->current_key() != nullptr) {
        AssignIfPresent(key->current_key(), &options->api_key);
        break;
      }
    }
  }
  AssignIfPresent(info.mobilesdk_app_id(), &options->app_id);
  const fbs::Services* services = client.services();
  if (services != nullptr && services->analytics_service() != nullptr &&
      services->analytics_service()->analytics_property() != nullptr) {
    AssignIfPresent(services->analytics_service()->analytics_property()->tracking_id(),
                    &options->analytics_tracking_id);
  }
}

void WarnAboutUnsetItems(const AppOptionSet& options) {
  const struct {
    const char* item;
    const std::string& value;
  } kItems[] = {{"Database URL", options.database_url},
                {"Storage bucket", options.storage_bucket},
                {"Project ID", options.project_id},
                {"API key", options.api_key},
                {"App ID", options.app_id}};
  for (const auto& item : kItems) {
    if (item.value.empty()) LogWarning("%s not set in the Firebase config.", item.item);
  }
}

// FlatBuffers starts each of its messages with the position, written
// "(line, column)" when it is built for Windows and "line: column" elsewhere.
// The Windows form is written on every platform, so that a tool built for
// Linux shows the very lines keldan.exe logs.
std::string WindowsPositions(const std::string& messages) {
  std::string out;
  out.reserve(messages.size() + 4);
  size_t start = 0;
  while (start <= messages.size()) {
    size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    const std::string_view line(messages.data() + start, end - start);
    // "<digits>: <digits>: " at the start of the line.
    size_t line_end = 0;
    while (line_end < line.size() && line[line_end] >= '0' && line[line_end] <= '9') ++line_end;
    size_t column_end = line_end + 2;
    while (column_end < line.size() && line[column_end] >= '0' && line[column_end] <= '9') {
      ++column_end;
    }
    const bool gcc_form = line_end > 0 && line.substr(line_end, 2) == ": " &&
                          column_end > line_end + 2 && line.substr(column_end, 2) == ": ";
    if (gcc_form) {
      out += '(';
      out += line.substr(0, line_end);
      out += ", ";
      out += line.substr(line_end + 2, column_end - line_end - 2);
      out += ')';
      out += line.substr(column_end);
    } else {
      out += line;
    }
    if (end == messages.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

bool ParseAndMap(const char* text, AppOptionSet* options) {
  flatbuffers::IDLOptions parser_options;
  parser_options.skip_unexpected_fields_in_json = true;
  parser_options.strict_json = false;
  flatbuffers::Parser parser(parser_options);

  if (!parser.Parse(kOptionsFileSchema, nullptr, nullptr)) {
    LogError("parse_schema_ok");
    LogAssert("Failed to load Firebase resource schema: %s.",
              WindowsPositions(parser.error_).c_str());
    return false;
  }
  // The file's text is parsed as one JSON object and nothing else: schema
  // statements are refused before any of them is acted on, so an include
  // statement in the file can never make the parser open another file.
  if (!parser.ParseJson(text)) {
    LogError(
        "Failed to parse Firebase config: %s. Check the config string passed to "
        "App::CreateFromJsonConfig()",
        WindowsPositions(parser.error_).c_str());
    return false;
  }

  const uint8_t* buffer = parser.builder_.GetBufferPointer();
  const size_t size = parser.builder_.GetSize();
  flatbuffers::Verifier verifier(buffer, size, /*max_depth=*/64, /*max_tables=*/1000000,
                                 /*check_alignment=*/true);
  if (!fbs::VerifyGoogleServicesBuffer(verifier)) {
    LogError(
        "Failed to parse Firebase config: integrity check failed. Check the config "
        "string passed to App::CreateFromJsonConfig()");
    return false;
  }

  bool ok = true;
  const fbs::GoogleServices& root = *fbs::GetGoogleServices(buffer);
  const fbs::ProjectInfo* project = root.project_info();
  if (project == nullptr) {
    LogError("'project_info' not found in Firebase config.");
    ok = false;
  } else {
    AssignIfPresent(project->firebase_url(), &options->database_url);
    AssignIfPresent(project->project_number(), &options->messaging_sender_id);
    AssignIfPresent(project->storage_bucket(), &options->storage_bucket);
    AssignIfPresent(project->project_id(), &options->project_id);
    const fbs::Client* client = ChooseClient(root);
    if (client == nullptr) {
      LogError("'client' data (oauth client ID, API key etc.) not found in Firebase config.");
      ok = false;
    } else {
      AssignFromClient(*client, options);
    }
  }
  WarnAboutUnsetItems(*options);
  return ok;
}

}  // namespace

bool ParseOptionsJson(const char* text, AppOptionSet* options) {
  if (text == nullptr) text = "";
  try {
    return ParseAndMap(text, options);
  } catch (const std::bad_alloc&) {
    LogError("Failed to parse Firebase config: out of memory.");
  } catch (...) {
    LogError("Failed to parse Firebase config: internal failure.");
  }
  return false;
}

bool ReadOptionsFile(const std::string& folder, const std::string& name, AppOptionSet* options) {
  const keldan::StatusOr<std::u16string> wide_name = keldan::ToUtf16Strict(name);
  if (!wide_name.ok()) {
    LogError("Can't convert path '%s' to UTF-16: %s", name.c_str(),
             wide_name.status().message().c_str());
    return false;
  }
  std::string contents;
  try {
    // Opening does not deny other readers or writers; a missing, unreadable
    // or too large file is not logged here.
    keldan::StatusOr<std::string> read =
        keldan::ReadWholeFile(folder.empty() ? name : folder + "/" + name, kMaxOptionsFileSize);
    if (!read.ok()) return false;
    contents = std::move(read).value();
  } catch (const std::bad_alloc&) {
    return false;
  }
  return ParseOptionsJson(contents.c_str(), options);
}

bool ReadOptionsFile(const std::string& path, AppOptionSet* options) {
  return ReadOptionsFile(std::string(), path, options);
}

bool ReadOptionsFromConfigFiles(const std::string& folder, AppOptionSet* options) {
  std::string failed_paths;
  for (const char* name : kOptionsFileNames) {
    // The messages name the file without the folder, as the program started
    // there names it.
    if (ReadOptionsFile(folder, name, options)) return true;
    if (!failed_paths.empty()) failed_paths += ", ";
    failed_paths += name;
  }
  LogError("Unable to load Firebase app options ([%s] are missing or malformed)",
           failed_paths.c_str());
  return false;
}

bool ReadOptionsFromConfigFiles(AppOptionSet* options) {
  return ReadOptionsFromConfigFiles(std::string(), options);
}

bool FillMissingRequiredOptions(const std::string& folder, AppOptionSet* options) {
  if (!HasRequiredOptions(*options)) {
    AppOptionSet from_file;
    if (ReadOptionsFromConfigFiles(folder, &from_file)) {
      // Only the required fields are taken, and only where they are empty.
      for (const RequiredOption& option : kRequiredOptions) {
        if ((options->*option.field).empty()) options->*option.field = from_file.*option.field;
      }
    } else {
      LogError("Failed to load default options when attempting to populate missing fields");
    }
  }
  if (!HasRequiredOptions(*options)) {
    LogError("App ID, API key, and Project ID must be specified in App options.");
    return false;
  }
  return true;
}

bool FillMissingRequiredOptions(AppOptionSet* options) {
  return FillMissingRequiredOptions(std::string(), options);
}

}  // namespace firebase
