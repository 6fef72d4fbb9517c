# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The heartbeat store. firebase_heartbeat_core is pure code (record encoding,
# the daily update rule, the store name) and is part of both builds with its
# tests; firebase_heartbeat adds the clock, the store file and the controller.
# Store files exist only in the Windows build.

# The accessors are included as "firebase_app/heartbeat_file_generated.h".
set(heartbeat_generated_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(heartbeat_generated_header ${heartbeat_generated_dir}/firebase_app/heartbeat_file_generated.h)
add_custom_command(
  OUTPUT ${heartbeat_generated_header}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${heartbeat_generated_dir}/firebase_app
  COMMAND ${KELDAN_FLATC} --cpp -o ${heartbeat_generated_dir}/firebase_app
          ${CMAKE_CURRENT_SOURCE_DIR}/heartbeat_file.fbs
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/heartbeat_file.fbs
  COMMENT "Generating heartbeat store accessors"
  VERBATIM)

keldan_library(NAME firebase_heartbeat_core
  SRCS heartbeat_record.cc heartbeat_update.cc store_name.cc ${heartbeat_generated_header}
  DEPS keldan_flatbuffers keldan_base firebase_log)
target_include_directories(firebase_heartbeat_core PRIVATE ${heartbeat_generated_dir})

if(WIN32)
  set(heartbeat_platform_sources
    date_provider_win.cc heartbeat_file_store_win.cc store_file_system_win.cc
    store_paths_win.cc)
  # The store's folder is looked up only when an app is created, so shell32
  # is loaded then rather than before the window opens.
  keldan_delayed_imports(NAME shell32_known_folders DLL shell32.dll
    FUNCTIONS SHGetKnownFolderPath)
  set(heartbeat_platform_libraries keldan_base shell32_known_folders ole32)
else()
  set(heartbeat_platform_sources
    date_provider_posix.cc heartbeat_file_store_posix.cc)
  set(heartbeat_platform_libraries)
endif()
keldan_library(NAME firebase_heartbeat
  SRCS date_provider.cc heartbeat_controller.cc heartbeat_file_store.cc
       process_store_file_system.cc
       ${heartbeat_platform_sources}
  DEPS firebase_heartbeat_core firebase_log firebase_library_registry firebase_scheduler
  PRIVATE_DEPS ${heartbeat_platform_libraries})

# What only tests use (include/firebase_app/heartbeat_testing.h): waiting for a
# heartbeat's store work. Nothing that ships links it.
keldan_library(NAME firebase_heartbeat_testing
  SRCS heartbeat_testing.cc
  HDRS include/firebase_app/heartbeat_testing.h
  DEPS firebase_heartbeat)

keldan_test(NAME heartbeat_test
  SOURCES heartbeat_record_test.cc heartbeat_update_test.cc store_name_test.cc
          date_provider_test.cc heartbeat_file_store_rules_test.cc
  LIBS firebase_heartbeat keldan_test_support)
# The encoding test builds unusual files with the generated accessors.
target_include_directories(heartbeat_test PRIVATE ${heartbeat_generated_dir})
if(WIN32)
  keldan_test(NAME heartbeat_file_store_test
    SOURCES heartbeat_file_store_test.cc
    LIBS firebase_heartbeat firebase_heartbeat_testing keldan_test_support shell32 ole32)
endif()

# Floor: a 30 s run from the seeds reached 432 edges; 15% less.
keldan_fuzzer(NAME heartbeat_load_fuzzer SOURCES heartbeat_load_fuzzer.cc
  LIBS firebase_heartbeat_core FLOOR 367 SEEDS fuzz/heartbeat_load_seeds)
# Saves over a file system in memory that fails, or stops the process, where
# the input says.
# Floor: a 30 s run from the seeds reached 963 edges; 15% less.
keldan_fuzzer(NAME heartbeat_save_fuzzer SOURCES heartbeat_save_fuzzer.cc
  LIBS firebase_heartbeat FLOOR 818 SEEDS fuzz/heartbeat_save_seeds)

# The daily update's cost (a Google Benchmark program, native build with
# KELDAN_BENCH=ON; scripts/bench runs it).
keldan_benchmark(NAME heartbeat_store_benchmark
  SOURCES heartbeat_store_benchmark.cc
  LIBS firebase_heartbeat_core)

# A slow disk for the store, for the start-up benchmark's keldan_slow_store.exe
# only (runner/, gathered by bench/): linked into that program, it wraps the
# store's file system so that every store write first waits
# KELDAN_BENCH_STORE_DELAY_MS.
if(WIN32)
  set(KELDAN_BENCH_STORE_DELAY_MS 1000 CACHE STRING
    "How long keldan_slow_store.exe waits before each heartbeat store write")
  keldan_library(NAME firebase_heartbeat_slow_disk OBJECT EXCLUDE_FROM_ALL TESTING
    SRCS slow_store_file_system_win.cc
    PRIVATE_DEPS firebase_heartbeat)
  target_compile_definitions(firebase_heartbeat_slow_disk PRIVATE
    KELDAN_BENCH_STORE_DELAY_MS=${KELDAN_BENCH_STORE_DELAY_MS})
endif()
