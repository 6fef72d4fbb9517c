// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Export and import markers of the embedding library's C interface.
#ifndef PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_EXPORT_H_
#define PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_EXPORT_H_

#ifdef FLUTTER_DESKTOP_LIBRARY
#define FLUTTER_EXPORT __declspec(dllexport)
#else
#define FLUTTER_EXPORT __declspec(dllimport)
#endif

#endif  // PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_EXPORT_H_
