#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# The libraries without a window (archive, settings, export, report, actions) and
# their tests under AddressSanitizer and UndefinedBehaviorSanitizer, with the
# fuzz targets replaying their seeds and regression inputs. The chart and
# window code stays out: built with the sanitizers it would double the time
# of this script.
sanitized=(archive/archive_tests settings/settings_tests export/export_tests report/report_tests actions/actions_tests)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEP_SANITIZE=ON -DKEP_WERROR=ON
cmake --build build-asan --target "${sanitized[@]##*/}" fuzz_record_parser fuzz_settings_loader fuzz_selection \
  fuzz_number_format
for test in "${sanitized[@]}"; do
  QT_QPA_PLATFORM=offscreen "build-asan/tests/$test" --gtest_brief=1
done
ctest --test-dir build-asan -R '^fuzz_replay_' --output-on-failure

# Each fuzz target for a short while, after replaying every known input.
tools/fuzz.sh 20

# Everything, last, so that its summary closes the output.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEP_WERROR=ON
cmake --build build
# The Debian package of that tree, its metadata and the unpacked programs.
tools/check-package.sh build
ctest --test-dir build --output-on-failure -j2
