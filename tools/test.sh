#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# Every program and test under AddressSanitizer and UndefinedBehaviorSanitizer,
# charts and window included, the fuzz targets replaying their seeds and
# regression inputs; CTest hands the tests the one LeakSanitizer suppression
# (tests/lsan-suppressions.txt). Three stay out of this tree: the day file past
# 4 GiB (a quarter of an hour and twice the memory under the sanitizers), the
# long session (its memory figure would measure the sanitizer's quarantine of
# freed blocks, not the program) and the benchmark's smoke run (a Python
# driver around the same programs). The timed fuzzing is tools/fuzz.sh, run by
# hand before a release and after every change to a parser.
# Built at -O1 with line tables only and assertions on (the tests' own sources
# at -O0): half the compile time of an optimised build with full debug
# information, and reports still name file and line.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DKEP_SANITIZE=ON -DKEP_WERROR=ON
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2 -LE 'large_file|long_session' -E '^bench_smoke$'

# Everything, last, so that its summary closes the output. Optimised as the
# package is, without debug information: it took half the compile time, and
# the sanitizer tree above already names file and line.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DKEP_WERROR=ON
cmake --build build
# The Debian package of that tree, its metadata and the unpacked programs.
tools/check-package.sh build
# The day file past 4 GiB runs when the disk and the memory have room for it,
# and otherwise says what it lacked.
ctest --test-dir build --output-on-failure -L large_file
grep -h 'SKIPPED \]\|needs [0-9]* MB' build/Testing/Temporary/LastTest.log || true
ctest --test-dir build --output-on-failure -j2 -LE large_file

# The Windows build, after the Linux trees: the toolchain (cached per machine;
# about 16 minutes on 2 cores the first time), the Windows unit tests under
# Wine (tools/windows/test.sh, in a tree of its own), the setup program and the zip,
# and their end-to-end checks under Wine against the Linux tree above.
bash tools/windows/toolchain.sh >/dev/null
bash tools/windows/test.sh build-windows-tests
bash tools/windows/build.sh
bash tools/windows/check.sh build
