// Registration entries of the five plugin libraries, one per library, each
// exported under its plain C name. Each takes the engine's registrar for the
// plugin and returns nothing.
#ifndef PLUGIN_ENTRIES_H_
#define PLUGIN_ENTRIES_H_

#include <flutter_plugin_registrar.h>

#ifdef KELDAN_PLUGIN_LIBRARY
#define KELDAN_PLUGIN_EXPORT __declspec(dllexport)
#else
#define KELDAN_PLUGIN_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// connectivity_plus_plugin.dll, registrar "ConnectivityPlusWindowsPlugin".
KELDAN_PLUGIN_EXPORT void ConnectivityPlusWindowsPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
// flutter_secure_storage_windows_plugin.dll, "FlutterSecureStorageWindowsPlugin".
KELDAN_PLUGIN_EXPORT void FlutterSecureStorageWindowsPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
// screen_retriever_plugin.dll, "ScreenRetrieverPlugin".
KELDAN_PLUGIN_EXPORT void ScreenRetrieverPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
// url_launcher_windows_plugin.dll, "UrlLauncherWindows".
KELDAN_PLUGIN_EXPORT void UrlLauncherWindowsRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);
// window_manager_plugin.dll, "WindowManagerPlugin".
KELDAN_PLUGIN_EXPORT void WindowManagerPluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PLUGIN_ENTRIES_H_
