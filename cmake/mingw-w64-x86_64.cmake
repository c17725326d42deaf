# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads).
#
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
#
# The libraries (Qt 6, QCustomPlot, qpdf, GoogleTest, libmosquitto, httplib.h)
# come from the prefix that tools/windows/toolchain.sh builds. The prefix is
# taken, first found first, from the CMake variable KEP_WINDOWS_PREFIX, the
# environment variable of that name, or `tools/windows/toolchain.sh
# --print-prefix` (which only prints it, it builds nothing).
#
# Test programs run under Wine through tools/windows/wine-run.sh, which CTest
# uses as the emulator: it sets up the Wine prefix and finds the DLLs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KEP_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KEP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEP_MINGW_TRIPLET}-windres)

# The build machine's folders stay out of what is built (the file names that
# assertions keep, the debug information): the source and build folders are
# written as ".".
foreach(kep_language C CXX)
  string(APPEND CMAKE_${kep_language}_FLAGS_INIT
    " -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
endforeach()

# The prefix. The environment carries it into the try_compile projects,
# which read this file again.
if(NOT KEP_WINDOWS_PREFIX)
  if(DEFINED ENV{KEP_WINDOWS_PREFIX} AND NOT "$ENV{KEP_WINDOWS_PREFIX}" STREQUAL "")
    set(KEP_WINDOWS_PREFIX "$ENV{KEP_WINDOWS_PREFIX}")
  else()
    execute_process(
      COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/toolchain.sh" --print-prefix
      OUTPUT_VARIABLE KEP_WINDOWS_PREFIX
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE kep_print_result)
    if(NOT kep_print_result EQUAL 0 OR KEP_WINDOWS_PREFIX STREQUAL "")
      message(FATAL_ERROR "No Windows prefix: set KEP_WINDOWS_PREFIX or run tools/windows/toolchain.sh")
    endif()
  endif()
endif()
set(ENV{KEP_WINDOWS_PREFIX} "${KEP_WINDOWS_PREFIX}")

# A build tree configured against another prefix (a changed recipe makes a
# new one) forgets the packages it found there, so they are found anew.
if(DEFINED CACHE{KEP_WINDOWS_PREFIX_USED} AND NOT KEP_WINDOWS_PREFIX_USED STREQUAL KEP_WINDOWS_PREFIX)
  get_property(kep_cache_variables GLOBAL PROPERTY CACHE_VARIABLES)
  foreach(kep_variable IN LISTS kep_cache_variables)
    get_property(kep_value CACHE "${kep_variable}" PROPERTY VALUE)
    string(FIND "${kep_value}" "${KEP_WINDOWS_PREFIX_USED}/" kep_at)
    if(kep_at EQUAL 0)
      unset("${kep_variable}" CACHE)
    endif()
  endforeach()
endif()
set(KEP_WINDOWS_PREFIX_USED "${KEP_WINDOWS_PREFIX}" CACHE INTERNAL "The Windows prefix this build tree was configured against")

# Libraries, headers and CMake packages from the prefix and from Debian's
# MinGW packages (the C runtime, zlib); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH "${KEP_WINDOWS_PREFIX}" /usr/${KEP_MINGW_TRIPLET})
list(APPEND CMAKE_PREFIX_PATH "${KEP_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, where used: Debian's MinGW wrapper, which reads the MinGW
# packages' files and not the build machine's, and the prefix's.
find_program(KEP_MINGW_PKG_CONFIG ${KEP_MINGW_TRIPLET}-pkg-config)
if(KEP_MINGW_PKG_CONFIG)
  set(PKG_CONFIG_EXECUTABLE "${KEP_MINGW_PKG_CONFIG}" CACHE FILEPATH "pkg-config for Windows")
endif()
set(ENV{PKG_CONFIG_PATH} "${KEP_WINDOWS_PREFIX}/lib/pkgconfig")

# Qt's cross build and its users take moc, rcc and uic from Debian's own
# Qt 6 of the same version on the build machine.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt 6 tools are")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Where the build machine's Qt 6 CMake packages are")
endif()

# Test programs (CTest, gtest_discover_tests) run under Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh")
    get_filename_component(kep_wine_run "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh" ABSOLUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${kep_wine_run}")
  else()
    find_program(KEP_WINE NAMES wine wine64 PATHS /usr/lib/wine)
    if(KEP_WINE)
      set(CMAKE_CROSSCOMPILING_EMULATOR "${KEP_WINE}")
    endif()
  endif()
endif()
