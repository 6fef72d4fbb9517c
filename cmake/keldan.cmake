# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Shared helpers for the module CMakeLists files.

# The doors between modules: keldan_module rows and the check at the end.
include(${CMAKE_CURRENT_LIST_DIR}/doors.cmake)

# keldan_check_sources(target source...): stops the configure step when a
# source of a target that this build leaves out is missing, so that a renamed
# file is noticed in every build, not only in the one that compiles it.
function(keldan_check_sources target)
  foreach(source ${ARGN})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # Files generated into the build folder appear only when building.
    string(FIND "${source}" "${CMAKE_BINARY_DIR}/" in_build_folder)
    if(NOT in_build_folder EQUAL 0 AND NOT EXISTS ${source})
      message(FATAL_ERROR "${target}: source ${source} is missing")
    endif()
  endforeach()
endfunction()

# keldan_library(NAME name [STATIC|SHARED|OBJECT|INTERFACE] [EXCLUDE_FROM_ALL] [TESTING]
#                SRCS source... [HDRS header...] [DEPS target...] [PRIVATE_DEPS target...])
# A library of the module (the folder) whose CMakeLists calls it; STATIC when
# no kind is given. Its users see only the module's include/ folder, where the
# public headers lie under their path from the top folder
# (base/include/base/hex.h, included as "base/hex.h"); the headers beside the
# sources are private to the module, which its own targets reach through a
# private include path of their own (doors.cmake). HDRS lists the public
# headers, DEPS the targets that they need (linked publicly), PRIVATE_DEPS
# those that only the sources need. TESTING marks a library for tests only,
# which nothing that ships may link.
function(keldan_library)
  cmake_parse_arguments(L "STATIC;SHARED;OBJECT;INTERFACE;EXCLUDE_FROM_ALL;TESTING" "NAME"
    "SRCS;HDRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "keldan_library(${L_NAME}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  set(kind STATIC)
  foreach(candidate SHARED OBJECT INTERFACE)
    if(L_${candidate})
      set(kind ${candidate})
    endif()
  endforeach()
  set(exclude)
  if(L_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  keldan_check_sources(${L_NAME} ${L_SRCS} ${L_HDRS})
  set(include_dir ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set(headers)
  foreach(header IN LISTS L_HDRS)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND headers ${header})
  endforeach()
  if(kind STREQUAL "INTERFACE")
    # Its headers are checked above but not handed on as sources: an
    # interface target's sources would become every user's own.
    add_library(${L_NAME} INTERFACE ${exclude})
    if(EXISTS ${include_dir})
      target_include_directories(${L_NAME} INTERFACE ${include_dir})
    endif()
    if(L_DEPS)
      target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
    endif()
  else()
    add_library(${L_NAME} ${kind} ${exclude} ${L_SRCS} ${L_HDRS})
    if(EXISTS ${include_dir})
      target_include_directories(${L_NAME} PUBLIC ${include_dir})
    endif()
    if(L_DEPS)
      target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
    endif()
    if(L_PRIVATE_DEPS)
      target_link_libraries(${L_NAME} PRIVATE ${L_PRIVATE_DEPS})
    endif()
  endif()
  # The door check reads the public headers' includes too.
  set_target_properties(${L_NAME} PROPERTIES KELDAN_HEADERS "${headers}")
  if(L_TESTING)
    keldan_mark_for_tests(${L_NAME})
  endif()
endfunction()

# keldan_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable and one CTest entry for it. In the Windows build the
# test runs under Wine through the cross-compiling emulator. Its timeout is the
# test presets' one. Its CTest entry has the label "unit", and the target
# unit_tests builds every such executable and nothing else: the
# ThreadSanitizer build builds and runs just these.
function(keldan_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  # ThreadSanitizer's runtime brings operator new and delete of its own, which
  # the allocation meter would replace: the ThreadSanitizer build leaves out
  # the tests that meter allocations (single-threaded measurements).
  if(KELDAN_TSAN AND keldan_allocation_meter IN_LIST T_LIBS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  keldan_mark_for_tests(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS unit)
  if(NOT TARGET unit_tests)
    add_custom_target(unit_tests)
  endif()
  add_dependencies(unit_tests ${T_NAME})
endfunction()

# keldan_fuzzer(NAME name SOURCES ... LIBS ... FLOOR edges [INCLUDES ...]
#               [SEEDS folder] [DICT file]): a libFuzzer target (native clang
# build with KELDAN_FUZZ=ON only). SOURCES are the fuzzer's own files; the code
# it fuzzes comes from LIBS, whose libraries (and everything they link) are
# compiled with coverage instrumentation by keldan_instrument_fuzzed_libraries,
# so that libFuzzer sees their edges. FLOOR is the least number of edges
# ("cov:") that a bounded run from the seeds must reach: a build that loses the
# instrumentation fails it. SEEDS is the folder of seed inputs, DICT a libFuzzer
# dictionary, both beside the fuzzer. The sources, seeds and dictionary are
# checked in every build, so a missing one stops the configure step there too.
function(keldan_fuzzer)
  cmake_parse_arguments(F "" "NAME;FLOOR;SEEDS;DICT" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT F_FLOOR MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${F_NAME}: FLOOR must be a number of edges")
  endif()
  keldan_check_sources(${F_NAME} ${F_SOURCES} ${F_SEEDS} ${F_DICT})
  if(WIN32 OR NOT KELDAN_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  keldan_mark_for_tests(${F_NAME})
  target_include_directories(${F_NAME} PRIVATE ${F_INCLUDES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  # Libraries that differ between fuzz targets and tests (FlatBuffers) choose
  # by this property.
  set_target_properties(${F_NAME} PROPERTIES KELDAN_FUZZ_TARGET ON)
  foreach(path_variable F_SEEDS F_DICT)
    if(${path_variable})
      cmake_path(ABSOLUTE_PATH ${path_variable} BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KELDAN_FUZZERS ${F_NAME})
  set_property(GLOBAL APPEND PROPERTY KELDAN_FUZZER_ROWS
    "${F_NAME}\t$<TARGET_FILE:${F_NAME}>\t${F_FLOOR}\t${F_SEEDS}\t${F_DICT}")
endfunction()

# Adds -fsanitize=fuzzer-no-link to target and to every library of ours that
# it links, directly or through others. Imported libraries are compiled
# already and are left as they are.
function(keldan_instrument_for_fuzzing target)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_property(done GLOBAL PROPERTY KELDAN_INSTRUMENTED)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY KELDAN_INSTRUMENTED ${target})
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(INTERFACE_LIBRARY|EXECUTABLE)$")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  keldan_linked_targets(${target} links)
  foreach(link IN LISTS links)
    keldan_instrument_for_fuzzing(${link})
  endforeach()
endfunction()

# Called once at the end of the top-level CMakeLists: instruments what the
# fuzz targets reach (see keldan_fuzzer) and writes fuzzers.tsv into the build
# folder, one row per fuzz target (name, binary, floor, seed folder,
# dictionary), which the scripts' fuzzing runs read.
function(keldan_instrument_fuzzed_libraries)
  if(WIN32 OR NOT KELDAN_FUZZ)
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY KELDAN_FUZZERS)
  foreach(fuzzer IN LISTS fuzzers)
    keldan_instrument_for_fuzzing(${fuzzer})
  endforeach()
  get_property(rows GLOBAL PROPERTY KELDAN_FUZZER_ROWS)
  list(JOIN rows "\n" content)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.tsv CONTENT "${content}\n")
endfunction()

# keldan_benchmark(NAME name SOURCES ... LIBS ... [INCLUDES ...] [DEFINITIONS ...]):
# a Google Benchmark program (native build with KELDAN_BENCH=ON only).
# Benchmarks print figures; they are never tests. The sources are checked in
# every build, so a missing one stops the configure step there too.
function(keldan_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS;INCLUDES;DEFINITIONS" ${ARGN})
  keldan_check_sources(${B_NAME} ${B_SOURCES})
  if(WIN32 OR NOT KELDAN_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  keldan_mark_for_tests(${B_NAME})
  target_include_directories(${B_NAME} PRIVATE ${B_INCLUDES})
  target_compile_definitions(${B_NAME} PRIVATE ${B_DEFINITIONS})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# The program's version, written once in the file VERSION as RELEASE+BUILD
# ("1.2.4+1"). It flows into keldan.exe's version resource (KELDAN_VERSION as
# text, the four numbers as the fixed version) and into the package's name.
# The tree's file, also when a project of its tests includes this file.
cmake_path(SET keldan_version_file NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
file(STRINGS ${keldan_version_file} KELDAN_VERSION LIMIT_COUNT 1)
if(NOT KELDAN_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$")
  message(FATAL_ERROR "VERSION must hold one line MAJOR.MINOR.PATCH+BUILD, such as 1.2.4+1; "
    "it holds \"${KELDAN_VERSION}\"")
endif()
set(KELDAN_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KELDAN_VERSION_MINOR ${CMAKE_MATCH_2})
set(KELDAN_VERSION_PATCH ${CMAKE_MATCH_3})
set(KELDAN_VERSION_BUILD ${CMAKE_MATCH_4})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keldan_version_file})

# keldan_header_only_library(NAME target HEADER path PACKAGE package): an
# interface target for a header-only library that a Debian package installs
# under /usr/include; HEADER is its main header relative to that folder (such
# as CLI/CLI.hpp). The target's include folder lies in the build folder and
# holds only a link to the library's own folder, so that the Windows build
# reads these headers without taking in /usr/include and the Linux system
# headers in it. Stops the configure step, naming the package, when the header
# is missing.
function(keldan_header_only_library)
  cmake_parse_arguments(H "" "NAME;HEADER;PACKAGE" "" ${ARGN})
  find_path(${H_NAME}_INCLUDE_DIR ${H_HEADER} PATHS /usr/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${H_NAME}_INCLUDE_DIR)
    message(FATAL_ERROR "${H_HEADER} is missing: install the Debian package ${H_PACKAGE} "
      "(scripts/install-deps does), then configure again")
  endif()
  string(REGEX REPLACE "/.*" "" folder "${H_HEADER}")  # CLI, nlohmann
  set(include_dir ${CMAKE_BINARY_DIR}/header_only/${H_NAME})
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK ${${H_NAME}_INCLUDE_DIR}/${folder} ${include_dir}/${folder} SYMBOLIC)
  add_library(${H_NAME} INTERFACE)
  target_include_directories(${H_NAME} SYSTEM INTERFACE ${include_dir})
endfunction()

# keldan_delayed_imports(NAME name DLL dll FUNCTIONS ...)
# Windows build: an interface target that binds the named functions of a
# system DLL when one of them is first called instead of when the program is
# loaded (the linker's delayed imports; the helper that loads the DLL comes
# with MinGW's runtime). For DLLs that start-up does not use: each DLL that the
# loader maps before the program runs costs its start-up time under Wine.
# Link it before anything that would bind the same functions at load time.
function(keldan_delayed_imports)
  cmake_parse_arguments(D "" "NAME;DLL" "FUNCTIONS" ${ARGN})
  # CMake finds the cross toolchain's dlltool beside its compiler.
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "keldan_delayed_imports(${D_NAME}): MinGW-w64's dlltool is missing: "
      "install the Debian package binutils-mingw-w64-x86-64 (scripts/install-deps does), "
      "then configure again")
  endif()
  set(definition ${CMAKE_CURRENT_BINARY_DIR}/${D_NAME}.def)
  list(JOIN D_FUNCTIONS "\n" exports)
  file(CONFIGURE OUTPUT ${definition} CONTENT "LIBRARY ${D_DLL}\nEXPORTS\n${exports}\n")
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${D_NAME}.a)
  # dlltool names the library's symbols after the output path: written in the
  # build folder by its bare name, so that no build's folder is in them.
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} --input-def ${definition} --dllname ${D_DLL}
            --output-delaylib lib${D_NAME}.a
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DEPENDS ${definition}
    COMMENT "Writing the delayed imports of ${D_DLL}"
    VERBATIM)
  add_custom_target(${D_NAME}_archive DEPENDS ${library})
  add_library(${D_NAME} INTERFACE)
  target_link_libraries(${D_NAME} INTERFACE ${library})
  add_dependencies(${D_NAME} ${D_NAME}_archive)
endfunction()
