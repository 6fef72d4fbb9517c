// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The embedding library's own module handle, for its window classes.
#ifndef PLATFORM_FLUTTER_WINDOWS_SRC_MODULE_H_
#define PLATFORM_FLUTTER_WINDOWS_SRC_MODULE_H_

#include <windows.h>

namespace keldan::embedding {

HINSTANCE ModuleHandle();

}  // namespace keldan::embedding

#endif  // PLATFORM_FLUTTER_WINDOWS_SRC_MODULE_H_
