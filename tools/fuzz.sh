#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, replays every seed and regression input, then
# runs each target in turn for the given time looking for new failures.
#
#   tools/fuzz.sh [seconds-per-target]     (default 60)
#
# A failing input is written to build-fuzz/fuzz-work/<target>/artifacts/;
# keep it in tests/fuzz/regressions/<target>/ once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
targets=(record_parser settings_loader selection number_format)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKEP_SANITIZE=ON -DKEP_FUZZ=ON -DKEP_WERROR=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  mkdir -p "$work/corpus" "$work/artifacts"
  known=(tests/fuzz/corpus/"$target")
  [ -d tests/fuzz/regressions/"$target" ] && known+=(tests/fuzz/regressions/"$target")
  fuzzer=("$build/tests/fuzz/fuzz_$target" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/")

  echo "== $target: known inputs"
  "${fuzzer[@]}" -runs=0 "${known[@]}" >"$work/replay.log" 2>&1 || { cat "$work/replay.log"; exit 1; }

  echo "== $target: ${seconds} s of new inputs"
  # New inputs go to the first folder, the build's own corpus, never into the sources.
  "${fuzzer[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work/corpus" "${known[@]}" \
    >"$work/fuzz.log" 2>&1 || { tail -n 60 "$work/fuzz.log"; exit 1; }
  grep -E '^(Done|stat::number_of_executed_units)' "$work/fuzz.log"
done
