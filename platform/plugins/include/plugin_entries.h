// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Registration entries of the five plugin libraries, one per library, each
// exported under its plain C name: the rows of plugin_list.h that name a
// library. Each takes the engine's registrar for the plugin and returns
// nothing.
#ifndef PLATFORM_PLUGINS_INCLUDE_PLUGIN_ENTRIES_H_
#define PLATFORM_PLUGINS_INCLUDE_PLUGIN_ENTRIES_H_

#include <flutter_plugin_registrar.h>

#include "platform/plugins/plugin_list.h"

#ifdef KELDAN_PLUGIN_LIBRARY
#define KELDAN_PLUGIN_EXPORT __declspec(dllexport)
#else
#define KELDAN_PLUGIN_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KELDAN_DECLARE_PLUGIN_ENTRY(registrar_name, library_file, entry) \
  KELDAN_PLUGIN_EXPORT void entry(FlutterDesktopPluginRegistrarRef registrar);
KELDAN_FOR_EACH_PLUGIN_LIBRARY(KELDAN_DECLARE_PLUGIN_ENTRY)
#undef KELDAN_DECLARE_PLUGIN_ENTRY

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLATFORM_PLUGINS_INCLUDE_PLUGIN_ENTRIES_H_
