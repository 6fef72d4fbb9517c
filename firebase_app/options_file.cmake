# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The options file reader. The schema text lives in options_file_schema.cc; the
# build extracts it from there to generate the verifier and accessors, so the
# program's text and the generated code always agree.

# The accessors are included as "firebase_app/google_services_generated.h".
set(options_generated_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(options_schema_file ${CMAKE_CURRENT_BINARY_DIR}/options_schema/google_services.fbs)
set(options_schema_source ${CMAKE_CURRENT_SOURCE_DIR}/options_file_schema.cc)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${options_schema_source})
file(READ ${options_schema_source} options_schema_cc)
string(REGEX MATCH "R\"fbs\\((.*)\\)fbs\"" options_schema_match "${options_schema_cc}")
if(NOT options_schema_match)
  message(FATAL_ERROR "options_file_schema.cc holds no R\"fbs(...)fbs\" schema text")
endif()
file(CONFIGURE OUTPUT ${options_schema_file}
  CONTENT "${CMAKE_MATCH_1}" @ONLY)

set(options_generated_header ${options_generated_dir}/firebase_app/google_services_generated.h)
add_custom_command(
  OUTPUT ${options_generated_header}
  COMMAND ${KELDAN_FLATC} --cpp -o ${options_generated_dir}/firebase_app ${options_schema_file}
  DEPENDS ${options_schema_file}
  COMMENT "Generating options file accessors"
  VERBATIM)

keldan_library(NAME firebase_options_file
  SRCS options_file.cc options_file_schema.cc ${options_generated_header}
  DEPS firebase_log keldan_base
  PRIVATE_DEPS keldan_flatbuffers)
target_include_directories(firebase_options_file PRIVATE ${options_generated_dir})

set(options_tests options_file_test.cc)
if(WIN32)
  list(APPEND options_tests options_file_share_win_test.cc)
endif()
keldan_test(NAME options_file_test SOURCES ${options_tests}
  LIBS firebase_options_file keldan_test_support)

# Floor: a 30 s run from the seeds reached 1,653 edges; 15% less.
keldan_fuzzer(NAME options_json_fuzzer SOURCES options_json_fuzzer.cc
  LIBS firebase_options_file FLOOR 1405
  SEEDS fuzz/options_json_seeds DICT fuzz/options_json.dict)

# A completion attempt's cost on a typical and a large file (a Google
# Benchmark program, native build with KELDAN_BENCH=ON; scripts/bench runs it).
keldan_benchmark(NAME options_file_benchmark
  SOURCES options_file_benchmark.cc
  LIBS firebase_options_file keldan_flatbuffers
  DEFINITIONS KELDAN_OPTIONS_TESTDATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata/options")
