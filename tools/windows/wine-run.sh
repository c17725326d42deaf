#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the project's Wine set-up
# (tools/windows/wine-env.sh) and returns its exit status:
#
#   tools/windows/wine-run.sh program.exe [arguments...]
#
# cmake/mingw-w64-x86_64.cmake makes it CTest's emulator, so that ctest (and
# gtest_discover_tests) run the test programs this way.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
exec "$KEP_WINE" "$@"
