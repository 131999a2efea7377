#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz (clang, ASan + UBSan) and runs each over its
# seeds: fuzz/seeds/<target>/ (every crash ever found is kept there) plus, for the layouts, the
# shipped layouts and the test layouts. New inputs the fuzzer finds go to a scratch corpus, not
# into the tree; a crash is written to build-fuzz/artifacts/ and fails the run.
#   tools/fuzz.sh                 a fixed number of executions per target (what ./test runs)
#   tools/fuzz.sh --time SECONDS  each target for that long instead
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
layout_budget=(-runs=50000)
script_budget=(-runs=25000)
if [ "${1:-}" = --time ]; then
  layout_budget=(-max_total_time="${2:?--time needs SECONDS}")
  script_budget=("${layout_budget[@]}")
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! build_tree build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSTORYGAME_FUZZ=ON \
  -DSTORYGAME_WERROR=ON >"$scratch/build.log" 2>&1; then
  tail -n 40 "$scratch/build.log"
  echo "fuzz: the fuzz targets did not build"
  exit 1
fi
mkdir -p "$scratch/layout" "$scratch/script" build-fuzz/artifacts
cp fuzz/seeds/layout/* "$scratch/layout/" 2>/dev/null || true
for f in assets/scenes/*.json tests/data/layouts/*.json; do cp "$f" "$scratch/layout/$(echo "$f" | tr / _)"; done
cp fuzz/seeds/script/* "$scratch/script/"
for target in layout script; do
  if [ "$target" = layout ]; then args=("${layout_budget[@]}"); else args=("${script_budget[@]}"); fi
  status=0
  build-fuzz/fuzz/${target}_fuzz "${args[@]}" -artifact_prefix=build-fuzz/artifacts/ -print_final_stats=1 \
    "$scratch/$target" >"$scratch/$target.log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log")
  echo "fuzz: ${target}_fuzz ${runs:-?} inputs"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$scratch/$target.log" || tail -n 20 "$scratch/$target.log"
    echo "fuzz: ${target}_fuzz failed; the input is in build-fuzz/artifacts/, and belongs in fuzz/seeds/$target/ once fixed"
    exit 1
  fi
done
