// Placeholder entry until the bridge's channels land: registers nothing.
#include "firebase_core_plugin_c_api.h"

void FirebaseCorePluginCApiRegisterWithRegistrar(FlutterDesktopPluginRegistrarRef) {}
