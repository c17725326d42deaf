#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the project's Wine set-up
# (tools/windows/wine-env.sh) and returns its exit status:
#
#   tools/windows/wine-run.sh program.exe [arguments...]
#
# cmake/mingw-w64-x86_64.cmake makes it CTest's emulator, so that ctest (and
# gtest_discover_tests) run the test programs this way.
#
# Off a terminal the program's output goes through two files, copied out when
# it ends: Wine's desktop process, which the program may start, would
# otherwise inherit the caller's pipes and hold them open about a second
# after the program ends, and CTest waits for that on every test. A crash is
# a failure there even where Wine hands back 0 (one in a thread's end, as
# the process ends): Wine's debugger says "Unhandled exception" on standard
# error.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
if [ -t 1 ]; then
  exec "$KEP_WINE" "$@"
fi
output=$(mktemp -d "${TMPDIR:-/tmp}/kep-wine-run.XXXXXX")
flush() {
  cat "$output/out"
  cat "$output/err" >&2
  rm -rf "$output"
}
trap 'flush; exit 143' TERM INT HUP
status=0
"$KEP_WINE" "$@" >"$output/out" 2>"$output/err" || status=$?
if [ "$status" -eq 0 ] && grep -q '^wine: Unhandled\|^Unhandled exception: ' "$output/err"; then
  status=70
fi
flush
exit "$status"
