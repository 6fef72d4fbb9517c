// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The layout of the project that a bundle runs, written once: the folder
// beside the program that holds it, and what that folder holds. EngineProject
// builds its paths from these names, and so does everything else that needs
// them: the packaging's install rules (cmake/project_layout.cmake reads the
// lines below), keldan-doctor's bundle check, and the scripts' check of a
// bundle (scripts/lib/bundle.sh reads them too). Keep each on one line of
// this form.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PROJECT_LAYOUT_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PROJECT_LAYOUT_H_

namespace flutter {

// The project's folder, beside the program.
inline constexpr wchar_t kProjectFolder[] = L"data";
// In the project's folder: the assets folder, the ICU data file and the
// application's compiled code.
inline constexpr wchar_t kAssetsFolder[] = L"flutter_assets";
inline constexpr wchar_t kIcuDataFile[] = L"icudtl.dat";
inline constexpr wchar_t kAotLibraryFile[] = L"app.so";

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PROJECT_LAYOUT_H_
