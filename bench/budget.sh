#!/usr/bin/env bash
# The phone budget measured on this machine, each figure the median of RUNS runs (default 3):
#   - peak memory (max RSS) of the whole run played by the scripted child in a window on the
#     software renderer under a virtual display, at 1280x720 and 1920x1080, and of the headless run
#     that keeps a picture of each scene (--autoplay --headless --shots DIR);
#   - the CPU of the idle menu in that window over 30 s;
#   - the whole run drawn offscreen, scene by scene (storygame_play_bench), as it is and pinned to
#     one CPU: first frames, frames after them, rasters and allocations;
#   - the CPU of the headless whole run, and tearing down 1k, 10k and 100k objects.
# Takes about 15 minutes with RUNS=3 (each windowed run plays the whole 142 s story in real time).
#
#   bench/budget.sh [memory|idle|frames|cpu]...   (all of them when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
ensure_packages xvfb
build_tree build >/dev/null

RUNS=${RUNS:-3}
CPU=${CPU:-$(($(nproc) - 1))} # the CPU the pinned runs use
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
in_window() { xvfb-run -a -s "-screen 0 2560x1440x24" "$@"; }

memory() {
  for size in 1280x720 1920x1080; do
    for _ in $(seq "$RUNS"); do
      in_window /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --size "$size" >/dev/null 2>&1
      tail -1 "$tmp/t"
    done | median | awk -v s="$size" '{printf "peak RSS, whole run in a window at %s: %.1f MB\n", s, $1 / 1024}'
  done
  for i in $(seq "$RUNS"); do
    /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --headless --shots "$tmp/shots$i" >/dev/null 2>&1
    tail -1 "$tmp/t"
  done | median | awk '{printf "peak RSS, --autoplay --headless --shots DIR: %.1f MB\n", $1 / 1024}'
}

idle() {
  for _ in $(seq "$RUNS"); do
    # SIGTERM reaches the game as a quit after 30 s of the menu doing nothing but its own motion.
    in_window /usr/bin/time -o "$tmp/t" -f '%U %S %e' timeout -s TERM 30 ./build/storygame >/dev/null 2>&1 || true
    tail -1 "$tmp/t" | awk '{printf "%.1f\n", 100 * ($1 + $2) / $3}'
  done | median | awk '{printf "idle menu in a window, 30 s: %s%% of one core\n", $1}'
}

frames() {
  for pin in "" "taskset -c $CPU"; do
    for i in $(seq "$RUNS"); do
      $pin ./build/storygame_play_bench >"$tmp/play$i"
      echo "$(grep -o 'longest first frame [0-9.]*' "$tmp/play$i" | awk '{print $4}') $i"
    done | sort -n | awk '{v[NR] = $2} END {print v[int((NR + 1) / 2)]}' >"$tmp/mid"
    echo "== the whole run drawn${pin:+, pinned to CPU $CPU}: the run with the median longest first frame"
    cat "$tmp/play$(cat "$tmp/mid")"
    echo
  done
}

cpu() {
  ./build/storygame_bench --benchmark_filter='WholeRunHeadless|Teardown/flat' --benchmark_repetitions="$RUNS" \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median'
}

for part in "${@:-memory idle frames cpu}"; do
  for p in $part; do "$p"; done
done
