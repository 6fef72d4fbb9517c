# SPDX-FileCopyrightText: 2026 The Keldan authors
# SPDX-License-Identifier: Apache-2.0
# Cross toolchain of the second compiler: 64-bit Windows compiled by Debian's
# clang, with everything else as in the GCC build (mingw-w64-x86_64.cmake):
# the MinGW-w64 headers and libraries (posix threads), the MinGW-w64 GCC's C++
# library and binutils' linker, fully static C and C++ runtimes. clang's
# driver does not find the GCC folder that Debian names after the thread model
# (lib/gcc/x86_64-w64-mingw32/12-posix), so the C++ headers and the runtime's
# folder are given here, and the sysroot keeps the Linux headers out of the
# search.
#
# The linker says "duplicate section ... has different size" for the type
# information of some standard classes, which clang emits beside the GCC
# library's own: the copies are equal but for padding, and one is kept.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(keldan_mingw_target x86_64-w64-mingw32)

file(GLOB keldan_mingw_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${keldan_mingw_target}/*-posix)
list(SORT keldan_mingw_gcc_dirs COMPARE NATURAL)
list(POP_BACK keldan_mingw_gcc_dirs keldan_mingw_gcc_dir)
if(NOT IS_DIRECTORY "${keldan_mingw_gcc_dir}/include/c++")
  message(FATAL_ERROR "The MinGW-w64 GCC's C++ library (posix threads) is missing: install the "
    "Debian package g++-mingw-w64-x86-64-posix (scripts/install-deps does), then configure again")
endif()

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${keldan_mingw_target})
set(CMAKE_CXX_COMPILER_TARGET ${keldan_mingw_target})
set(CMAKE_SYSROOT /usr/${keldan_mingw_target})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${keldan_mingw_gcc_dir}/include/c++
  ${keldan_mingw_gcc_dir}/include/c++/${keldan_mingw_target}
  ${keldan_mingw_gcc_dir}/include/c++/backward)
# binutils for resources, archives, import libraries and stripping, as in the
# GCC build.
set(CMAKE_RC_COMPILER ${keldan_mingw_target}-windres)
set(CMAKE_AR ${keldan_mingw_target}-ar)
set(CMAKE_RANLIB ${keldan_mingw_target}-ranlib)
set(CMAKE_DLLTOOL ${keldan_mingw_target}-dlltool)
set(CMAKE_STRIP ${keldan_mingw_target}-strip)
set(CMAKE_OBJCOPY ${keldan_mingw_target}-objcopy)
set(CMAKE_OBJDUMP ${keldan_mingw_target}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${keldan_mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The GCC library keeps thread-local variables (std::call_once's) in emulated
# TLS, which clang then has to use as well.
set(CMAKE_C_FLAGS_INIT "-pthread -femulated-tls")
set(CMAKE_CXX_FLAGS_INIT "-pthread -femulated-tls")
set(keldan_link_flags "-pthread -static -static-libgcc -static-libstdc++ -L${keldan_mingw_gcc_dir}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${keldan_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${keldan_link_flags}")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec")
