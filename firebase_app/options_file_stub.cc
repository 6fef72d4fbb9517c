// Placeholder until the options file reader lands: no file is ever found.
#include "firebase/log.h"
#include "options_file.h"

namespace firebase {

bool ParseOptionsJson(const char*, AppOptionSet*) { return false; }
bool ReadOptionsFile(const std::string&, AppOptionSet*) { return false; }
bool ReadOptionsFromConfigFiles(AppOptionSet*) { return false; }

bool FillMissingRequiredOptions(AppOptionSet* options) {
  if (options->app_id.empty() || options->api_key.empty() || options->project_id.empty()) {
    LogError("App ID, API key, and Project ID must be specified in App options.");
    return false;
  }
  return true;
}

}  // namespace firebase
