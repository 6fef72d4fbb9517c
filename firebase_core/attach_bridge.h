// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Attaches the core bridge to an engine's plugin registrar wrapper.
#ifndef FIREBASE_CORE_ATTACH_BRIDGE_H_
#define FIREBASE_CORE_ATTACH_BRIDGE_H_

#include "flutter/plugin_registrar_windows.h"

namespace firebase_core_windows {

// Creates the plugin object, binds the six channels on the registrar's
// messenger, hands the plugin to the registrar and records the bridge's
// library version.
void AttachBridge(flutter::PluginRegistrarWindows* registrar);

}  // namespace firebase_core_windows

#endif  // FIREBASE_CORE_ATTACH_BRIDGE_H_
