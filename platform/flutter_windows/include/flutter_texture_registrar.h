// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The engine's texture registrar. The stand-in engine composes no textures; the
// registrar exists so that plugins can obtain it.
#ifndef PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_TEXTURE_REGISTRAR_H_
#define PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_TEXTURE_REGISTRAR_H_

#include <stdint.h>

#include "flutter_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FlutterDesktopTextureRegistrar* FlutterDesktopTextureRegistrarRef;

// Always fails (-1): no texture kinds are supported.
FLUTTER_EXPORT int64_t FlutterDesktopTextureRegistrarRegisterExternalTexture(
    FlutterDesktopTextureRegistrarRef texture_registrar, const void* texture_info);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLATFORM_FLUTTER_WINDOWS_INCLUDE_FLUTTER_TEXTURE_REGISTRAR_H_
