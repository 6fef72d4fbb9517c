// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
#include <windows.h>

#include "platform/flutter_windows/src/module.h"

namespace keldan::embedding {

HINSTANCE ModuleHandle() {
  // The address of this function lies inside the embedding library, whichever
  // module loaded it.
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ModuleHandle), &module);
  return module;
}

}  // namespace keldan::embedding
