#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows prefix's self-check: builds the small program beside this
# script with cmake/mingw-w64-x86_64.cmake against the prefix that
# tools/windows/toolchain.sh makes (building it first if need be), runs its
# tests under Wine with the offscreen platform through CTest, and, where
# xvfb-run is, opens a real window with the windows platform under Xvfb and
# reads it back from the screen.
#
#   tools/windows/smoke/check.sh [BUILD_DIR]
#
# Leaves BUILD_DIR/chart.png (the chart the offscreen test drew) and
# BUILD_DIR/window.png (the Xvfb screen with the window) to look at.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../../.." && pwd)
build=${1:-${TMPDIR:-/tmp}/kep-windows-smoke}

KEP_WINDOWS_PREFIX=$("$repo/tools/windows/toolchain.sh" | tail -n 1)
export KEP_WINDOWS_PREFIX
cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build"
(cd "$build" && ctest --output-on-failure)
file "$build/chart.png" | grep -q 'PNG image data, 600 x 400' || { echo "no chart drawn" >&2; exit 1; }
if command -v xvfb-run >/dev/null; then
  # A Wine server keeps the display it started with while it lives (a minute
  # after its last program): the one the tests left has none, and one started
  # under Xvfb would keep a display that is gone. Both are ended here, and with
  # them whatever else runs in this Wine prefix.
  . "$repo/tools/windows/wine-env.sh"
  "$KEP_WINESERVER" -k 2>/dev/null || true
  rm -f "$build/window.png"
  status=0
  xvfb-run -a -s '-screen 0 1024x768x24' \
    "$repo/tools/windows/wine-run.sh" "$build/smoke.exe" --window "$build/window.png" -platform windows || status=$?
  "$KEP_WINESERVER" -k 2>/dev/null || true
  [ "$status" -eq 0 ] || { echo "the window was not drawn on the screen" >&2; exit 1; }
fi
echo "smoke check passed: $build/chart.png, $build/window.png"
