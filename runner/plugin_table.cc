// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The plugin table: the six plugins of plugin_list.h, in its order (ascending
// registrar name). Five entries are imported from their plugin libraries; the
// core bridge's is part of this executable, and referencing it here also keeps
// its exported entry in the link.
#include "runner/plugin_table.h"

#include <plugin_entries.h>
#include "firebase_core/firebase_core_plugin_c_api.h"
#include "platform/plugins/plugin_list.h"

#include <string>

namespace {

struct PluginRow {
  const char* registrar_name;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

// Not constexpr: the addresses of imported functions are known only at load time.
#define KELDAN_PLUGIN_ROW(registrar_name, library_file, entry) {registrar_name, entry},
const PluginRow kPluginTable[] = {KELDAN_FOR_EACH_PLUGIN(KELDAN_PLUGIN_ROW)};
#undef KELDAN_PLUGIN_ROW

}  // namespace

void InstallPlugins(flutter::PluginRegistry* registry) {
  // One lookup, then its entry call, row by row; nothing is looked up ahead.
  for (const PluginRow& row : kPluginTable) {
    const std::string registrar_name(row.registrar_name);
    row.register_with_registrar(registry->GetRegistrarForPlugin(registrar_name));
  }
}
