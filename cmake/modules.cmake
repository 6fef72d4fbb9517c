# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The modules and the doors between them, written once: one keldan_module row
# per module (cmake/doors.cmake says what a row holds), in layers, each using
# only those above it. The configure step fails when a target crosses a door
# that its row does not open, and the table in CONTRIBUTING.md ("Which folder may
# include which") is checked against these rows (the native test
# module_table).
#
# The stand-ins of the platforms reach our own modules only through the doors
# that the system's design needs: the cloud SDK's app registry
# (platform/firebase_sdk_app) completes options and starts heartbeats through
# firebase_app's app_files.h, and the compiled applications (platform/apps)
# speak the bridge's protocol through firebase_core's messages.h and
# operations.h.
keldan_module(base)
keldan_module(platform/flutter_windows USES base
  TEST_USES platform/apps)
keldan_module(platform/cpp_client_wrapper USES platform/flutter_windows base)
keldan_module(platform/plugins USES platform/flutter_windows)
keldan_module(platform/firebase_sdk USES base)
keldan_module(firebase_app USES platform/firebase_sdk base
  TEST_USES platform/firebase_sdk_app)
keldan_module(platform/firebase_sdk_app
  USES firebase_app:firebase_app/app_files.h platform/firebase_sdk base)
keldan_module(firebase_core
  USES platform/firebase_sdk_app platform/firebase_sdk platform/cpp_client_wrapper
       platform/flutter_windows base)
keldan_module(platform/apps
  USES platform/flutter_windows:flutter_app_host.h
       firebase_core:firebase_core/messages.h,firebase_core/operations.h base)
keldan_module(runner
  USES firebase_core platform/cpp_client_wrapper platform/flutter_windows platform/plugins base
  TEST_USES firebase_app)
keldan_module(tools/doctor
  USES firebase_app:firebase_app/inspection.h,firebase_app/heartbeat_record.h
       platform/firebase_sdk_app platform/firebase_sdk platform/plugins
       platform/cpp_client_wrapper:flutter/project_layout.h base
  TEST_USES firebase_core platform/cpp_client_wrapper
            platform/apps:platform/apps/common/replies_file.h)
keldan_module(tests/support TESTING
  USES firebase_core platform/cpp_client_wrapper platform/firebase_sdk base)
keldan_module(tests TESTING USES *)
keldan_module(bench TESTING USES *)
