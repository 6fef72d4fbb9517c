# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Configures the fixture project beside this file once per case and checks
# that the door check lets the clean project through and stops every planted
# offence, naming the module that crosses and the module it reaches.
#   cmake -DWORK=FOLDER -DGENERATOR=NAME -DCXX=COMPILER -P run_cases.cmake
# WORK is a folder for the cases' build folders (emptied first).
cmake_minimum_required(VERSION 3.25)
foreach(variable WORK GENERATOR CXX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_cases.cmake: give -D${variable}=...")
  endif()
endforeach()

# label | case | what the failure names ("" when the project configures)
set(cases
  "the project keeps every door||"
  "a target links a module above its own|link-upward|low -> middle:"
  "a header of a module that may not be used, without a link|include-without-link|side -> low:"
  "a private header of a module that may be used|private-header|high -> middle:"
  "a public header that the door leaves closed|closed-header|middle -> low:"
  "an include path into another module's folder|include-path|high -> low:"
  "the top folder on the include path|top-folder|side -> the top folder:"
  "a source of another module|foreign-source|high -> middle:"
  "a target that ships links one for tests only|ships-test-only|middle -> low:")

file(REMOVE_RECURSE ${WORK})
set(failures)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 label)
  list(GET fields 1 case)
  list(GET fields 2 expected)
  if(case STREQUAL "")
    set(folder ${WORK}/clean)
  else()
    set(folder ${WORK}/${case})
  endif()
  message(STATUS "door check: ${label}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${folder} -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DKELDAN_DOOR_CASE=${case}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${label}: the configure step failed:\n${errors}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${label}: the configure step passed")
  else()
    string(FIND "${errors}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${label}: the failure does not name \"${expected}\":\n${errors}")
    endif()
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" shown)
  message(FATAL_ERROR "door check:\n${shown}")
endif()
