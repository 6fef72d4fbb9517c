# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The client wrapper's engine side: engine, view controller, view, registrars
# and the binary messenger over the embedding library (Windows only).
if(WIN32)
  keldan_library(NAME flutter_wrapper
    SRCS src/binary_messenger_impl.cc src/flutter_engine.cc
         src/flutter_view_controller.cc src/plugin_registrar.cc
    DEPS flutter_windows flutter_codec flutter_project_layout keldan_base)

  keldan_test(NAME flutter_wrapper_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/embedding_wrapper_test.cc
    LIBS flutter_wrapper user32)
  # The test asks the engine through the probe channel, so it runs beside the
  # test build of flutter_windows.dll (which exports the same functions as the
  # one it links), and copies the test application from there.
  set_target_properties(flutter_wrapper_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KELDAN_TESTING_BIN_DIR})
  add_dependencies(flutter_wrapper_test flutter_windows_testing flutter_windows_test_app)
endif()
