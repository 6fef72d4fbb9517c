// The plugin table: six plugins in ascending order of registrar name. Five
// entries are imported from their plugin libraries; the core bridge's is part
// of this executable, and referencing it here also keeps its exported entry
// in the link.
#include "plugin_table.h"

#include <firebase_core_plugin_c_api.h>
#include <plugin_entries.h>

#include <string>

namespace {

struct PluginRow {
  const char* registrar_name;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

// Not constexpr: the addresses of imported functions are known only at load time.
const PluginRow kPluginTable[] = {
    {"ConnectivityPlusWindowsPlugin", ConnectivityPlusWindowsPluginRegisterWithRegistrar},
    {"FirebaseCorePluginCApi", FirebaseCorePluginCApiRegisterWithRegistrar},
    {"FlutterSecureStorageWindowsPlugin", FlutterSecureStorageWindowsPluginRegisterWithRegistrar},
    {"ScreenRetrieverPlugin", ScreenRetrieverPluginRegisterWithRegistrar},
    {"UrlLauncherWindows", UrlLauncherWindowsRegisterWithRegistrar},
    {"WindowManagerPlugin", WindowManagerPluginRegisterWithRegistrar},
};

}  // namespace

void InstallPlugins(flutter::PluginRegistry* registry) {
  // One lookup, then its entry call, row by row; nothing is looked up ahead.
  for (const PluginRow& row : kPluginTable) {
    const std::string registrar_name(row.registrar_name);
    row.register_with_registrar(registry->GetRegistrarForPlugin(registrar_name));
  }
}
