# Shared helpers for the module CMakeLists files.

# keldan_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable and one CTest entry for it. In the Windows build the
# test runs under Wine through the cross-compiling emulator.
function(keldan_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 120)
endfunction()

# keldan_fuzzer(NAME name SOURCES ... LIBS ...): a libFuzzer target (native
# clang build with KELDAN_FUZZ=ON only).
function(keldan_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT KELDAN_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
endfunction()

# keldan_benchmark(NAME name SOURCES ... LIBS ...): a Google Benchmark program
# (native build with KELDAN_BENCH=ON only). Benchmarks print figures; they are
# never tests.
function(keldan_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(WIN32 OR NOT KELDAN_BENCH)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# The program's version, written once in the file VERSION as RELEASE+BUILD
# ("1.2.4+1"). It flows into keldan.exe's version resource (KELDAN_VERSION as
# text, the four numbers as the fixed version) and into the package's name.
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION KELDAN_VERSION LIMIT_COUNT 1)
if(NOT KELDAN_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$")
  message(FATAL_ERROR "VERSION must hold one line MAJOR.MINOR.PATCH+BUILD, such as 1.2.4+1; "
    "it holds \"${KELDAN_VERSION}\"")
endif()
set(KELDAN_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KELDAN_VERSION_MINOR ${CMAKE_MATCH_2})
set(KELDAN_VERSION_PATCH ${CMAKE_MATCH_3})
set(KELDAN_VERSION_BUILD ${CMAKE_MATCH_4})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)
