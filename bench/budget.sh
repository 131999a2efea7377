#!/usr/bin/env bash
# The phone budget measured on this machine. Every figure is measured RUNS times (default 5) and
# printed as its median, its spread (the lowest and the highest run) and the machine's load
# average over those runs (from /proc/loadavg, before the first and after the last), since the
# machine is shared and a busy one stretches every wall-clock figure:
#   memory  peak memory (max RSS) of the whole run played by the scripted child in a window on the
#           software renderer under a virtual display, at 1280x720 and 1920x1080, and of the
#           headless run that keeps a picture of each scene (--autoplay --headless --shots DIR);
#   idle    the CPU of the menu idling in that window, at both sizes, from 5 s after the start for
#           IDLE seconds (default 20), so that the start itself is not in it;
#   window  every frame of the whole run in that window, at both sizes, with its real presents
#           (storygame_window_bench): the longest after the first, the 99th percentile, the frames
#           over 16.7 ms, and the frames with no event that allocated, with their call sites;
#   frames  the whole run drawn offscreen, scene by scene (storygame_play_bench), as it is and
#           pinned to one CPU: first frames and frames after them;
#   start   process start to the menu's picture (storygame --shot 0 0 FILE) and --check alone;
#   tweens  the tween update against tweeny at 1k, 10k and 100k tweens, side by side in one run,
#           pinned to one CPU;
#   cpu     the CPU of the headless whole run, and tearing down 1k, 10k and 100k objects.
# Takes about 40 minutes with RUNS=5 (each windowed run plays the whole 142 s story in real time).
#
#   bench/budget.sh [memory|idle|window|frames|start|tweens|cpu]...   (all of them when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
ensure_packages xvfb
build_tree build >/dev/null

RUNS=${RUNS:-5}
IDLE=${IDLE:-20}
CPU=${CPU:-$(($(nproc) - 1))} # the CPU the pinned runs use
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
begin() { began=$(load); }
# figure NAME UNIT: reads one number a line (a run each) and prints their median, their spread
# and the load since begin.
figure() {
  sort -g | awk -v name="$1" -v unit="$2" -v l0="$began" '
    {v[NR] = $1}
    END {
      getline now <"/proc/loadavg"; split(now, l, " ")
      printf "%-58s %9s %-3s (%s to %s), load %s to %s\n", name, v[int((NR + 1) / 2)], unit, v[1], v[NR], l0, l[1]
    }'
}
in_window() { xvfb-run -a -s "-screen 0 2560x1440x24" "$@"; }
sizes=(1280x720 1920x1080)

memory() {
  for size in "${sizes[@]}"; do
    begin
    for _ in $(seq "$RUNS"); do
      in_window /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --size "$size" >/dev/null 2>&1
      tail -1 "$tmp/t" | awk '{printf "%.1f\n", $1 / 1024}'
    done | figure "peak RSS, whole run in a window at $size" MB
  done
  begin
  for i in $(seq "$RUNS"); do
    /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --headless --shots "$tmp/shots$i" >/dev/null 2>&1
    tail -1 "$tmp/t" | awk '{printf "%.1f\n", $1 / 1024}'
  done | figure "peak RSS, --autoplay --headless --shots DIR" MB
}

# The share of one core the game used from 5 s after its start, for IDLE seconds.
idle_once() {
  in_window bash -c '
    "$@" >/dev/null 2>&1 & pid=$!
    cpu() { awk "{print \$14 + \$15}" /proc/$pid/stat; }
    sleep 5; a=$(cpu); sleep '"$IDLE"'; b=$(cpu)
    kill -TERM $pid; wait $pid || true
    awk -v a="$a" -v b="$b" -v hz="$(getconf CLK_TCK)" "BEGIN {printf \"%.1f\n\", 100 * (b - a) / hz / '"$IDLE"'}"
  ' _ "$@"
}

idle() {
  for size in "${sizes[@]}"; do
    begin
    for _ in $(seq "$RUNS"); do idle_once ./build/storygame --size "$size"; done |
      figure "idle menu in a window at $size, share of a core" "%"
  done
}

window() {
  for size in "${sizes[@]}"; do
    begin
    for i in $(seq "$RUNS"); do
      in_window ./build/storygame_window_bench --size "$size" >"$tmp/w$i" 2>/dev/null
    done
    local label="whole run in a window at $size"
    for i in $(seq "$RUNS"); do grep -o 'longest [0-9.]*' "$tmp/w$i" | awk '{print $2}'; done |
      figure "longest frame after the first, $label" ms
    for i in $(seq "$RUNS"); do grep -o 'p99 [0-9.]*' "$tmp/w$i" | awk '{print $2}'; done |
      figure "  99th percentile frame" ms
    for i in $(seq "$RUNS"); do grep -o '[0-9]* over 16.7' "$tmp/w$i" | awk '{print $1}'; done |
      figure "  frames over 16.7 ms" ""
    for i in $(seq "$RUNS"); do grep -o '[0-9]* of the [0-9]* frames with no event' "$tmp/w$i" | awk '{print $1}'; done |
      figure "  frames with no event that allocated" ""
  done
  # Where those allocations come from, in one more run.
  in_window ./build/storygame_window_bench --sites 2>/dev/null | sed -n '/^where/,$p'
}

frames() {
  for pin in "" "taskset -c $CPU"; do
    begin
    for i in $(seq "$RUNS"); do $pin ./build/storygame_play_bench >"$tmp/play$i"; done
    local label="offscreen${pin:+, pinned to CPU $CPU}"
    for i in $(seq "$RUNS"); do grep -o 'longest first frame [0-9.]*' "$tmp/play$i" | awk '{print $4}'; done |
      figure "longest first frame of a scene, whole run $label" ms
    for i in $(seq "$RUNS"); do grep -o 'longest [0-9.]* ms; peak' "$tmp/play$i" | awk '{print $2}'; done |
      figure "  longest frame after a scene's first" ms
    # The table of the run with the median longest first frame.
    for i in $(seq "$RUNS"); do
      echo "$(grep -o 'longest first frame [0-9.]*' "$tmp/play$i" | awk '{print $4}') $i"
    done | sort -g | awk '{v[NR] = $2} END {print v[int((NR + 1) / 2)]}' >"$tmp/mid"
    cat "$tmp/play$(cat "$tmp/mid")"
    echo
  done
}

start() {
  local wall=(/usr/bin/time -o "$tmp/t" -f %e)
  begin
  for i in $(seq $((RUNS * 2))); do
    env -u DISPLAY "${wall[@]}" ./build/storygame --shot 0 0 "$tmp/shot$i.png" >/dev/null 2>&1
    awk '{printf "%.0f\n", $1 * 1000}' "$tmp/t"
  done | figure "process start to the menu's picture (--shot 0 0 FILE)" ms
  begin
  for _ in $(seq "$RUNS"); do
    env -u DISPLAY "${wall[@]}" ./build/storygame --check >/dev/null 2>&1
    awk '{printf "%.0f\n", $1 * 1000}' "$tmp/t"
  done | figure "storygame --check" ms
}

tweens() {
  begin
  taskset -c "$CPU" ./build/storygame_bench --benchmark_filter=move_tweens --benchmark_repetitions="$RUNS" \
    --benchmark_enable_random_interleaving=true --benchmark_format=csv 2>/dev/null >"$tmp/tw.csv"
  # Every repetition's per_tween, a line each: "name value".
  # (The CSV gives per_tween in seconds.)
  awk -F, '$1 == "name" {for (c = 1; c <= NF; ++c) {h = $c; gsub(/"/, "", h); col[h] = c}; next}
    $1 ~ /move_tweens\/[0-9]+"$/ {name = $1; gsub(/"/, "", name); printf "%s %.2f\n", name, $col["per_tween"] * 1e9}' "$tmp/tw.csv" |
    sort -k1,1 -k2g >"$tmp/tw"
  local name n e t
  for name in $(cut -d' ' -f1 "$tmp/tw" | uniq); do
    grep "^$name " "$tmp/tw" | cut -d' ' -f2 | figure "$name, per tween" ns
  done
  # tweeny's median over the engine's at each count.
  median_of() { grep "^$1 " "$tmp/tw" | cut -d' ' -f2 | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  for n in $(grep -o '^engine_move_tweens/[0-9]*' "$tmp/tw" | cut -d/ -f2 | uniq); do
    e=$(median_of "engine_move_tweens/$n")
    t=$(median_of "tweeny_move_tweens/$n")
    if [ -n "$t" ]; then
      awk -v n="$n" -v e="$e" -v t="$t" 'BEGIN {printf "%-58s %9.1f times\n", "tweeny over the engine at " n, t / e}'
    fi
  done
}

cpu() {
  ./build/storygame_bench --benchmark_filter='WholeRunHeadless|Teardown/flat' --benchmark_repetitions="$RUNS" \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|cv'
}

echo "bench/budget.sh: $RUNS runs a figure, $(nproc) CPUs, load average now $(cut -d' ' -f1-3 /proc/loadavg)"
for part in "${@:-memory idle window frames start tweens cpu}"; do
  for p in $part; do "$p"; done
done
