# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The layout of a bundle's project, as
# platform/cpp_client_wrapper/include/flutter/project_layout.h writes it once:
# sets KELDAN_PROJECT_FOLDER ("data"), KELDAN_ASSETS_FOLDER, KELDAN_ICU_DATA_FILE
# and KELDAN_AOT_LIBRARY_FILE for the install rules. The configure step stops
# when a name cannot be found there, and runs again when the header changes.
set(layout_header
  ${CMAKE_SOURCE_DIR}/platform/cpp_client_wrapper/include/flutter/project_layout.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${layout_header})
foreach(pair kProjectFolder=KELDAN_PROJECT_FOLDER kAssetsFolder=KELDAN_ASSETS_FOLDER
    kIcuDataFile=KELDAN_ICU_DATA_FILE kAotLibraryFile=KELDAN_AOT_LIBRARY_FILE)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 constant)
  list(GET pair 1 variable)
  # (The line's ';' would end a CMake list: the name is matched without it.)
  set(start "^inline constexpr wchar_t ${constant}\\[\\] = L\"([^\"\\\\/]+)\"")
  file(STRINGS ${layout_header} line REGEX "${start};$")
  if(NOT line MATCHES "${start}")
    message(FATAL_ERROR "${layout_header} has no line \"inline constexpr wchar_t ${constant}[] "
      "= L\"NAME\";\", from which the install rules take the bundle's layout")
  endif()
  set(${variable} ${CMAKE_MATCH_1})
endforeach()
