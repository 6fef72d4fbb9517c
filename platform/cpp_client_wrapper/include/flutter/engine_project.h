// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The description of the project that an engine runs: its asset folder, ICU
// data file and application library, the entry point and its arguments.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_PROJECT_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_PROJECT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "flutter/project_layout.h"

namespace flutter {

class EngineProject {
 public:
  // The three paths are the folder name followed by "\" and the names of
  // project_layout.h ("\flutter_assets", "\icudtl.dat", "\app.so"), as plain
  // text: nothing is normalised.
  explicit EngineProject(const std::wstring& folder)
      : assets_path_(folder + L"\\" + kAssetsFolder),
        icu_data_path_(folder + L"\\" + kIcuDataFile),
        aot_library_path_(folder + L"\\" + kAotLibraryFile) {}

  const std::wstring& assets_path() const { return assets_path_; }
  const std::wstring& icu_data_path() const { return icu_data_path_; }
  const std::wstring& aot_library_path() const { return aot_library_path_; }
  const std::string& dart_entrypoint() const { return dart_entrypoint_; }
  const std::vector<std::string>& dart_entrypoint_arguments() const {
    return dart_entrypoint_arguments_;
  }
  int32_t option_0() const { return option_0_; }
  int32_t option_1() const { return option_1_; }
  int32_t option_2() const { return option_2_; }

  void set_dart_entrypoint(std::string entrypoint) { dart_entrypoint_ = std::move(entrypoint); }
  // Replaces the arguments as a whole.
  void set_dart_entrypoint_arguments(std::vector<std::string> arguments) {
    dart_entrypoint_arguments_ = std::move(arguments);
  }

 private:
  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string dart_entrypoint_;
  std::vector<std::string> dart_entrypoint_arguments_;
  int32_t option_0_ = 0;
  int32_t option_1_ = 0;
  int32_t option_2_ = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_ENGINE_PROJECT_H_
