// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Records the dark-mode title-bar attribute that the host process sets on its
// windows, so that the probe channel can tell what the host chose and when.
// The system's answer to reading that attribute back is not dependable (Wine
// does not keep it), so the test build of the library, once loaded, routes
// the executable's import of DwmSetWindowAttribute through a recorder that
// passes every call on unchanged.
#ifndef PLATFORM_FLUTTER_WINDOWS_TESTING_TITLE_BAR_RECORDER_H_
#define PLATFORM_FLUTTER_WINDOWS_TESTING_TITLE_BAR_RECORDER_H_

#include <windows.h>

#include <string>

namespace keldan::embedding {

// The dark-mode values set on `window` so far, in order, joined by ",": "1"
// for dark, "0" for light; empty when none was set.
std::string DarkModeHistory(HWND window);

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_TESTING_TITLE_BAR_RECORDER_H_
