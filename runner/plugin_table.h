// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// Registration of the native plugins with an engine, in a fixed order.
#ifndef RUNNER_PLUGIN_TABLE_H_
#define RUNNER_PLUGIN_TABLE_H_

#include <flutter/plugin_registry.h>

// For each plugin, in order, gets the registry's registrar under the plugin's
// registrar name and hands it to the plugin's registration entry. Reports
// nothing; the outcome of each registration is the plugin's business.
// `registry` must not be null (the host passes its live engine).
void InstallPlugins(flutter::PluginRegistry* registry);

#endif  // RUNNER_PLUGIN_TABLE_H_
