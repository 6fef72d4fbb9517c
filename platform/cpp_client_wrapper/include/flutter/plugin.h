// SPDX-FileCopyrightText: 2026 The Keldan authors
// SPDX-License-Identifier: Apache-2.0
// The base of every plugin object that a plugin registrar owns.
#ifndef PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_H_
#define PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_H_

namespace flutter {

// A plugin lives as long as the registrar that owns it; the registrar deletes
// it through this base.
class Plugin {
 public:
  virtual ~Plugin() = default;
};

}  // namespace flutter

#endif  // PLATFORM_CPP_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_H_
