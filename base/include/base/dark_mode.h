// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The window attribute that gives a window a dark title bar, as the host sets
// it from the user's theme and the engine's title-bar recorder notes it.
// Windows build only.
#ifndef BASE_INCLUDE_BASE_DARK_MODE_H_
#define BASE_INCLUDE_BASE_DARK_MODE_H_

#include <windows.h>

namespace keldan {

// DWMWA_USE_IMMERSIVE_DARK_MODE for DwmSetWindowAttribute, with a BOOL value;
// MinGW-w64's dwmapi.h does not name it.
inline constexpr DWORD kDarkModeWindowAttribute = 20;

}  // namespace keldan

#endif  // BASE_INCLUDE_BASE_DARK_MODE_H_
