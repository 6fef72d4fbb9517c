// Completes an app's missing required options from the JSON options file in
// the working directory ("google-services-desktop.json", else
// "google-services.json"). Every failure is a false result plus a log message.
#ifndef FIREBASE_APP_OPTIONS_FILE_H_
#define FIREBASE_APP_OPTIONS_FILE_H_

#include <string>

#include "firebase/app_options.h"

namespace firebase {

// Fills the empty ones of app_id, api_key and project_id from the options file
// (read only when one of them is empty). True when all three are set afterwards.
bool FillMissingRequiredOptions(AppOptionSet* options);

// Tries the two file names in order into options; true on the first that loads.
bool ReadOptionsFromConfigFiles(AppOptionSet* options);

// Reads one file (UTF-8 path) and parses it into options.
bool ReadOptionsFile(const std::string& path, AppOptionSet* options);

// Parses and verifies the NUL-terminated UTF-8 text and maps it into options.
bool ParseOptionsJson(const char* text, AppOptionSet* options);

}  // namespace firebase

#endif  // FIREBASE_APP_OPTIONS_FILE_H_
