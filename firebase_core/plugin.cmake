# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The plugin object and its channels (pure, both builds) and the executable's
# registration entry (Windows).

keldan_library(NAME firebase_core_bridge
  SRCS core_host_api.cc core_host_api.h firebase_core_plugin.cc firebase_core_plugin.h
  DEPS firebase_core_messages firebase_app_module)

keldan_test(NAME firebase_core_plugin_test
  SOURCES firebase_core_plugin_test.cc
  LIBS firebase_core_bridge keldan_test_support)
# initializeCore lists every app of the process, so its order is checked in a
# process of its own that starts with no apps.
keldan_test(NAME firebase_core_list_test
  SOURCES firebase_core_list_test.cc
  LIBS firebase_core_bridge keldan_test_support)

if(WIN32)
  keldan_library(NAME firebase_core_plugin
    SRCS firebase_core_plugin_c_api.cc attach_bridge.h
    HDRS include/firebase_core/firebase_core_plugin_c_api.h
    DEPS firebase_core_bridge flutter_wrapper flutter_windows_headers)
endif()
