# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# The doors between modules, kept by the build. A module is a folder of the
# tree named in a table of keldan_module rows (the project's is
# cmake/modules.cmake); each row says which modules the module may use. The
# check at the end of the configure step (keldan_check_doors) stops the
# configure step, naming both modules, when a target
#  - links a target of a module that its row does not name,
#  - holds an include path into another module's folder or into a folder of
#    no module (the top folder among them),
#  - compiles a source of another module,
#  - includes a header of another module that is not one of that module's
#    public headers (those in its include/ folder), or one that its row does
#    not name (a row may open only some headers of a module),
#  - or ships (it is not for tests only) and links a target that is for tests
#    only.
# Every compiled target of a module reaches its module's own private headers,
# written with their path from the top folder ("firebase_app/options_file.h"),
# through a private include path of its own that holds that module's folder
# and nothing else.

# keldan_module(FOLDER [TESTING] [USES use...] [TEST_USES use...])
# One module: the folder (relative to the top folder) and what its targets may
# use. A use names a module ("base"), or a module and the only public headers
# of it that may be included, as they are included
# ("firebase_app:firebase_app/app_files.h"; several headers separated by
# commas), or "*" for every module's public headers. TEST_USES is what its
# targets for tests (tests, fuzz targets, benchmarks, and the targets marked
# for tests) may use besides: they may also include every public header of the
# modules in USES, and use tests/support. TESTING marks a module all of whose
# targets are for tests.
function(keldan_module folder)
  cmake_parse_arguments(M "TESTING" "" "USES;TEST_USES" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "keldan_module(${folder}): unknown arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set_property(GLOBAL APPEND PROPERTY KELDAN_MODULES ${folder})
  set_property(GLOBAL PROPERTY KELDAN_MODULE_USES_${id} "${M_USES}")
  set_property(GLOBAL PROPERTY KELDAN_MODULE_TEST_USES_${id} "${M_TEST_USES}")
  set_property(GLOBAL PROPERTY KELDAN_MODULE_TESTING_${id} ${M_TESTING})
endfunction()

# The module of path (relative to the top folder, or absolute inside it): the
# longest module folder that holds it; empty when none does.
function(keldan_module_of path out)
  cmake_path(IS_ABSOLUTE path absolute)
  if(absolute)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${KELDAN_DOORS_ROOT} OUTPUT_VARIABLE path)
  endif()
  get_property(modules GLOBAL PROPERTY KELDAN_MODULES)
  set(found "")
  set(found_length 0)
  foreach(module IN LISTS modules)
    string(LENGTH "${module}" length)
    if(length GREATER found_length)
      string(FIND "${path}/" "${module}/" at)
      if(at EQUAL 0)
        set(found ${module})
        set(found_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The private include path of a module: a folder in the build folder that
# holds the module's folder, under its path from the top folder, as a link.
function(keldan_module_private_root module out)
  string(MAKE_C_IDENTIFIER "${module}" id)
  set(root ${CMAKE_BINARY_DIR}/module_roots/${id})
  if(NOT EXISTS ${root}/${module})
    cmake_path(GET module PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${KELDAN_DOORS_ROOT}/${module} ${root}/${module} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Marks target as one for tests only: nothing that ships may link it, and it
# may use what its module's row allows tests.
function(keldan_mark_for_tests target)
  set_target_properties(${target} PROPERTIES KELDAN_FOR_TESTS ON)
endfunction()

# The public headers of every module, as they are included: global property
# KELDAN_PUBLIC_<MD5 of the include name> holds the module.
function(_keldan_index_public_headers)
  get_property(done GLOBAL PROPERTY KELDAN_PUBLIC_INDEXED)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY KELDAN_PUBLIC_INDEXED ON)
  get_property(modules GLOBAL PROPERTY KELDAN_MODULES)
  foreach(module IN LISTS modules)
    set(include_dir ${KELDAN_DOORS_ROOT}/${module}/include)
    if(NOT IS_DIRECTORY ${include_dir})
      continue()
    endif()
    file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE ${include_dir} ${include_dir}/*)
    foreach(header IN LISTS headers)
      string(MD5 key "${header}")
      set_property(GLOBAL PROPERTY KELDAN_PUBLIC_${key} ${module})
    endforeach()
  endforeach()
endfunction()

# Whether a target of module, in role ("ships" or "tests"), may include the
# public header name of used_module; out gets "" when it may, else the reason.
function(_keldan_door module role used_module name out)
  set(${out} "" PARENT_SCOPE)
  if(used_module STREQUAL module)
    return()
  endif()
  string(MAKE_C_IDENTIFIER "${module}" id)
  get_property(uses GLOBAL PROPERTY KELDAN_MODULE_USES_${id})
  if(role STREQUAL "tests")
    get_property(test_uses GLOBAL PROPERTY KELDAN_MODULE_TEST_USES_${id})
    list(APPEND uses ${test_uses} tests/support)
  endif()
  foreach(use IN LISTS uses)
    if(use STREQUAL "*" OR use STREQUAL used_module)
      return()
    endif()
    string(FIND "${use}" ":" colon)
    if(colon GREATER 0)
      string(SUBSTRING "${use}" 0 ${colon} use_module)
      if(use_module STREQUAL used_module)
        math(EXPR after "${colon} + 1")
        string(SUBSTRING "${use}" ${after} -1 headers)
        string(REPLACE "," ";" headers "${headers}")
        # Tests may include every public header of a module they may use.
        if(role STREQUAL "tests" OR name STREQUAL "" OR name IN_LIST headers)
          return()
        endif()
        set(${out} "opens only ${headers} of ${used_module} to ${module}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} "does not let ${module} use ${used_module}" PARENT_SCOPE)
endfunction()

# The includes of file, each as "name" (the include's text), read once.
function(_keldan_includes_of file out)
  string(MD5 key "${file}")
  get_property(known GLOBAL PROPERTY KELDAN_INCLUDES_READ_${key})
  if(known)
    get_property(names GLOBAL PROPERTY KELDAN_INCLUDES_${key})
  else()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    set(names)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" name "${line}")
      list(APPEND names "${name}")
    endforeach()
    set_property(GLOBAL PROPERTY KELDAN_INCLUDES_${key} "${names}")
    set_property(GLOBAL PROPERTY KELDAN_INCLUDES_READ_${key} ON)
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Resolves the include name of file to a header of the tree: *module_out gets
# its module ("" when it is none of ours: a system or third-party header, or
# one generated into the build folder), *path_out its absolute path and
# *public_out whether it is one of that module's public headers.
function(_keldan_resolve file name module_out path_out public_out)
  set(${module_out} "" PARENT_SCOPE)
  string(MD5 key "${name}")
  get_property(public_module GLOBAL PROPERTY KELDAN_PUBLIC_${key})
  if(public_module)
    set(${module_out} ${public_module} PARENT_SCOPE)
    set(${path_out} ${KELDAN_DOORS_ROOT}/${public_module}/include/${name} PARENT_SCOPE)
    set(${public_out} ON PARENT_SCOPE)
    return()
  endif()
  cmake_path(GET file PARENT_PATH folder)
  foreach(candidate ${folder}/${name} ${KELDAN_DOORS_ROOT}/${name})
    cmake_path(NORMAL_PATH candidate)
    cmake_path(IS_PREFIX KELDAN_DOORS_ROOT "${candidate}" NORMALIZE inside)
    if(inside AND EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
      keldan_module_of(${candidate} module)
      if(module)
        string(FIND "${candidate}" "${KELDAN_DOORS_ROOT}/${module}/include/" at)
        set(${module_out} ${module} PARENT_SCOPE)
        set(${path_out} ${candidate} PARENT_SCOPE)
        if(at EQUAL 0)
          set(${public_out} ON PARENT_SCOPE)
        else()
          set(${public_out} OFF PARENT_SCOPE)
        endif()
      endif()
      return()
    endif()
  endforeach()
endfunction()

# Checks the includes of file (of module), and those of the module's own
# headers that it includes, for a target in role; appends what it finds to
# the global property KELDAN_DOOR_OFFENCES.
function(_keldan_check_file_includes module role file)
  string(MD5 key "${role}${file}")
  get_property(checked GLOBAL PROPERTY KELDAN_CHECKED_${key})
  if(checked)
    return()
  endif()
  set_property(GLOBAL PROPERTY KELDAN_CHECKED_${key} ON)
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${KELDAN_DOORS_ROOT} OUTPUT_VARIABLE shown_file)
  _keldan_includes_of(${file} names)
  foreach(name IN LISTS names)
    _keldan_resolve(${file} "${name}" header_module header public)
    if(NOT header_module)
      continue()
    endif()
    if(header_module STREQUAL module)
      _keldan_check_file_includes(${module} ${role} ${header})
      continue()
    endif()
    if(NOT public)
      set_property(GLOBAL APPEND PROPERTY KELDAN_DOOR_OFFENCES
        "${module} -> ${header_module}: ${shown_file} includes \"${name}\", a private header of ${header_module} (outside ${header_module}/include/)")
      continue()
    endif()
    _keldan_door(${module} ${role} ${header_module} "${name}" reason)
    if(reason)
      set_property(GLOBAL APPEND PROPERTY KELDAN_DOOR_OFFENCES
        "${module} -> ${header_module}: ${shown_file} includes \"${name}\", but the module table ${reason}")
    endif()
  endforeach()
endfunction()

# Every target of the directory and of the directories below it.
function(_keldan_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _keldan_targets_below(${child} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The role of a target: "tests" when it is for tests only (its own mark, or
# its module's), else "ships".
function(_keldan_role target module out)
  string(MAKE_C_IDENTIFIER "${module}" id)
  get_property(module_testing GLOBAL PROPERTY KELDAN_MODULE_TESTING_${id})
  get_target_property(marked ${target} KELDAN_FOR_TESTS)
  if(module_testing OR marked)
    set(${out} tests PARENT_SCOPE)
  else()
    set(${out} ships PARENT_SCOPE)
  endif()
endfunction()

# Where a path of the build folder belongs: the module whose folder it
# mirrors, or the module of the private root it is; empty for the build
# folder's own places (third-party headers, generated lists).
function(_keldan_module_of_build_path path out)
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE relative)
  if(relative MATCHES "^module_roots/([^/]+)")
    get_property(modules GLOBAL PROPERTY KELDAN_MODULES)
    foreach(module IN LISTS modules)
      string(MAKE_C_IDENTIFIER "${module}" id)
      if(id STREQUAL CMAKE_MATCH_1)
        set(${out} ${module} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endif()
  keldan_module_of(${KELDAN_DOORS_ROOT}/${relative} module)
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

# The values of a target's property for its own use and of the one for its
# users (INCLUDE_DIRECTORIES and INTERFACE_INCLUDE_DIRECTORIES, say); an
# interface library has only the second.
function(_keldan_own_and_interface target own interface out)
  set(values)
  get_target_property(type ${target} TYPE)
  set(properties ${interface})
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND properties ${own})
  endif()
  foreach(property IN LISTS properties)
    get_target_property(found ${target} ${property})
    if(found)
      list(APPEND values ${found})
    endif()
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# keldan_linked_targets(target out): the targets that target links directly,
# its own links and those it passes on, with $<LINK_ONLY:...> (how a static
# library passes on its private links) unwrapped and aliases resolved to
# their targets; entries that are no targets (system libraries, flags) are
# left out. The door check, the fuzzing instrumentation and the packaging's
# list of shipped libraries walk the links through it.
function(keldan_linked_targets target out)
  _keldan_own_and_interface(${target} LINK_LIBRARIES INTERFACE_LINK_LIBRARIES links)
  set(targets)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]+)>$" "\\1" link "${link}")
    if(NOT TARGET "${link}")
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    list(APPEND targets ${link})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# Notes an offence of target, which crosses from its module to used_module;
# the words that say what it does follow.
function(_keldan_offence target used_module)
  get_target_property(module ${target} KELDAN_MODULE)
  string(CONCAT text ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KELDAN_DOOR_OFFENCES "${module} -> ${used_module}: ${text}")
endfunction()

# The targets that target links: each must be of a module that its row lets it
# use, and none for tests only when target ships.
function(_keldan_check_links target)
  get_target_property(module ${target} KELDAN_MODULE)
  get_target_property(role ${target} KELDAN_ROLE)
  keldan_linked_targets(${target} links)
  foreach(link IN LISTS links)
    get_target_property(linked_module ${link} KELDAN_MODULE)
    if(NOT linked_module)
      continue()
    endif()
    get_target_property(linked_role ${link} KELDAN_ROLE)
    if(role STREQUAL "ships" AND linked_role STREQUAL "tests")
      _keldan_offence(${target} ${linked_module}
        "target ${target} ships and links ${link}, which is for tests only")
      continue()
    endif()
    _keldan_door(${module} ${role} ${linked_module} "" reason)
    if(reason)
      _keldan_offence(${target} ${linked_module}
        "target ${target} links ${link}, but the module table ${reason}")
    endif()
  endforeach()
endfunction()

# The include paths of target: its module's own folder, its own places in the
# build folder, or places that are none of ours.
function(_keldan_check_include_paths target)
  get_target_property(module ${target} KELDAN_MODULE)
  _keldan_own_and_interface(${target} INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES folders)
  foreach(folder IN LISTS folders)
    if(folder MATCHES "\\$<")
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${folder}" NORMALIZE in_build)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${folder}" NORMALIZE in_tree)
    if(in_build)
      _keldan_module_of_build_path(${folder} owner)
      if(NOT owner OR owner STREQUAL module)
        continue()
      endif()
    elseif(in_tree)
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE shown)
      if(shown MATCHES "^third_party(/|$)")
        continue()
      endif()
      keldan_module_of(${folder} owner)
      if(owner STREQUAL module)
        continue()
      endif()
      if(NOT owner)
        set(owner "the top folder")
        if(NOT shown STREQUAL ".")
          set(owner "${shown}/, a folder of no module")
        endif()
      endif()
    else()
      continue()
    endif()
    _keldan_offence(${target} "${owner}" "target ${target} has the include path ${folder}: a "
      "module reaches another only through a link to one of its targets")
  endforeach()
endfunction()

# The sources and headers of target: its module's own, and what they include.
function(_keldan_check_sources target)
  get_target_property(module ${target} KELDAN_MODULE)
  get_target_property(role ${target} KELDAN_ROLE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(headers ${target} KELDAN_HEADERS)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources headers)
    if(NOT source OR source MATCHES "\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|h|hpp|rc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${source}" NORMALIZE in_tree)
    if(in_build OR NOT in_tree OR NOT EXISTS ${source})
      continue()
    endif()
    keldan_module_of(${source} owner)
    if(NOT owner STREQUAL module)
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE shown)
      _keldan_offence(${target} "${owner}" "target ${target} compiles ${shown}, a source of ${owner}")
      continue()
    endif()
    _keldan_check_file_includes(${module} ${role} ${source})
  endforeach()
endfunction()

# The check, at the end of the top-level CMakeLists (see the top of this
# file). Gives every compiled target of a module its module's private include
# path first. Stops the configure step with every offence it finds.
function(keldan_check_doors)
  set(KELDAN_DOORS_ROOT ${CMAKE_SOURCE_DIR})
  _keldan_index_public_headers()
  set_property(GLOBAL PROPERTY KELDAN_DOOR_OFFENCES "")
  _keldan_targets_below(${CMAKE_SOURCE_DIR} targets)
  # The module and role of every target of ours.
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    keldan_module_of(${folder} module)
    if(NOT module)
      continue()
    endif()
    _keldan_role(${target} ${module} role)
    set_target_properties(${target} PROPERTIES KELDAN_MODULE ${module} KELDAN_ROLE ${role})
    list(APPEND ours ${target})
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      keldan_module_private_root(${module} root)
      target_include_directories(${target} PRIVATE ${root})
    endif()
  endforeach()

  foreach(target IN LISTS ours)
    _keldan_check_links(${target})
    _keldan_check_include_paths(${target})
    _keldan_check_sources(${target})
  endforeach()

  get_property(offences GLOBAL PROPERTY KELDAN_DOOR_OFFENCES)
  if(offences)
    list(REMOVE_DUPLICATES offences)
    list(JOIN offences "\n  " shown)
    message(FATAL_ERROR "The build crosses doors between modules that cmake/modules.cmake does "
      "not open (\"using module -> used module: what\"):\n  ${shown}\n"
      "Reach another module through a link to one of its targets and its include/ "
      "headers, or open the door in cmake/modules.cmake (and the table in CONTRIBUTING.md).")
  endif()
endfunction()
