# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Reproducible Windows builds: two builds of one commit, in different folders
# and at different times, give the same bytes (scripts/reproduce checks it).
#  - Paths: the source and build folders are written as "." and "build"
#    wherever the compiler would write them (__FILE__, debug information).
#  - Time: the linker leaves the images' time stamp at 0 instead of the time
#    of the link. The packaging steps take their times from SOURCE_DATE_EPOCH
#    (packaging/source-date.cmake).
# Included by the top CMakeLists.txt before any target of the Windows build,
# FlatBuffers' among them, so that everything linked into what ships gets it.
# The build folder is checked first (GCC tries the last map first): it may lie
# inside the source folder.
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
add_link_options(-Wl,--no-insert-timestamp)
