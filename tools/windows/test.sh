#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's tests: configures and builds the whole tree for 64-bit
# Windows (programs, tools and test programs) with warnings as errors against
# the prefix tools/windows/toolchain.sh makes (building it first if need be),
# then runs its CTest under Wine, one Wine process per test program, with the
# offscreen platform. Exits non-zero on any failure.
#
#   tools/windows/test.sh [BUILD_DIR]     # default: build-windows
#
# Unattended: no Wine dialog waits for anyone (wine-env.sh), no display is
# used, and CTest ends a test program that hangs (KEP_PROGRAM_TIMEOUT, 600 s,
# in tests/CMakeLists.txt).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-build-windows}
cd "$repo"

KEP_WINDOWS_PREFIX=$(tools/windows/toolchain.sh | tail -n 1)
export KEP_WINDOWS_PREFIX
# The programs draw off-screen (the Wine prefix's environment says so); a
# display left in the environment would only be one more thing Wine opens.
unset DISPLAY WAYLAND_DISPLAY
# Optimised without debug information, as tools/test.sh's main tree: a
# failure names its test, and the Linux trees name file and line.
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DKEP_WERROR=ON
cmake --build "$build"
# The Wine prefix is made (once) and its server started before CTest's clock runs.
. tools/windows/wine-env.sh
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
