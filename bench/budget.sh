#!/usr/bin/env bash
# The phone budget measured on this machine. Every figure is measured RUNS times (default 5) and
# printed as its median, its spread (the lowest and the highest run) and the machine's load
# average over those runs (from /proc/loadavg, before the first and after the last), since the
# machine is shared and a busy one stretches every wall-clock figure. A figure with a target ends
# with it and its verdict: "met" (in the median and in the worst run), "met in the median only"
# or "not met". Windows are under a virtual display on the software renderer, with no sound.
#
#   memory  peak memory (max RSS) of the whole run played by the scripted child in a window at
#           1280x720 and 1920x1080, and of the headless run that keeps a picture of each scene
#           (--autoplay --headless --shots DIR);
#   idle    the CPU of the menu idling in that window, at both sizes, from 5 s after the start for
#           IDLE seconds (default 20), so that the start itself is not in it, of scene 1 waiting
#           for the child with its bird and dog crossing (storygame_window_bench --idle --scene 1),
#           and of scene 1 waiting under its ad card, nothing moving (--idle --card);
#   window  every frame of the whole run in that window, at both sizes, with its real presents
#           (storygame_window_bench): the longest after the first, the 99th percentile, the frames
#           over 16.7 ms, the frames with no event that allocated and those of them with no work
#           ahead that allocated on the main thread outside the present, with their call sites;
#   beside  the same figures as window with one real build running beside them all the while: a
#           fresh build of the project into a folder of its own (no compiler cache, a job a CPU)
#           in a session of its own, as a build in another terminal is, started before the first
#           run and started again whenever it ends;
#   frames  the whole run drawn offscreen, scene by scene (storygame_play_bench), at both sizes,
#           as it is and pinned to one CPU: first frames and frames after them;
#   start   process start to the menu's first picture (storygame --shot 0 0 FILE) at both sizes,
#           2 x RUNS runs each, the menu's first frame in a window from the window made to its
#           present (storygame_window_bench --idle), and --check alone; each warm (the start-up
#           check's proof and the menu's rasters kept by the start before) and cold (an empty cache);
#   tweens  the tween update against tweeny at 1k, 10k and 100k tweens, side by side in one run
#           (interleaved), pinned to one CPU, and how many times faster the engine is;
#   cpu     the CPU of the headless whole run, and tearing down 1k, 10k and 100k objects;
#   page    the menu's first frame after navigation in headless Chromium, cold (a first visit)
#           and warm (the offline copy), on a desktop page (1280x720) and on a phone's (844x390
#           at 3 pixels a point), as it is and with the CPU slowed 4 times (a mid-range phone),
#           each run in a fresh browser (bench/page/first_frame.mjs); the game's frames for 5 s
#           after the menu's first on the phone's page with the CPU slowed 4 times, the longest
#           and those over 33 ms, from the browser's trace (bench/page/frames.mjs); and the page's
#           main thread with the menu idle at 1280x720 and 1920x1080 and with scene 1's ad card
#           up, busy and in script, from the browser's task durations (bench/page/idle.mjs);
#           builds the page first.
# Takes about an hour and a quarter with RUNS=5 (each windowed run plays the whole 142 s story in
# real time).
#
#   bench/budget.sh [PART]...   (all of them when none is named)
#   RUNS=3 CPU=7 bench/budget.sh tweens page
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 0
fi
parts=(memory idle window beside frames start tweens cpu page)
for p in "$@"; do
  [[ " ${parts[*]} " == *" $p "* ]] || { echo "bench/budget.sh: no part '$p' (${parts[*]}; --help)" >&2; exit 2; }
done
. tools/deps.sh
ensure_packages xvfb
build_tree build >/dev/null

RUNS=${RUNS:-5}
IDLE=${IDLE:-20}
CPU=${CPU:-$(($(nproc) - 1))} # the CPU the pinned runs use
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
builder="" # the process group of the build beside, while one runs
trap '[ -z "$builder" ] || kill -TERM -- "-$builder" 2>/dev/null; rm -rf "$tmp"' EXIT

load() { cut -d' ' -f1 /proc/loadavg; }
begin() { began=$(load); }
# figure NAME UNIT [TARGET]: reads one number a line (a run each) and prints their median, their
# spread and the load since begin; TARGET is a comparison that a run's figure must pass ("< 8",
# ">= 3", "== 0"), checked on the median and on the worst run.
figure() {
  sort -g | awk -v name="$1" -v unit="$2" -v target="${3:-}" -v l0="$began" '
    function passes(x,   op, t) {
      op = target; sub(/ .*/, "", op); t = target; sub(/^[^ ]* /, "", t); t += 0
      return op == "<" ? x < t : op == "<=" ? x <= t : op == ">" ? x > t : op == ">=" ? x >= t : x == t
    }
    {v[NR] = $1}
    END {
      getline now <"/proc/loadavg"; split(now, l, " ")
      mid = v[int((NR + 1) / 2)]
      verdict = ""
      if (target != "") {
        worst = target ~ /^>/ ? v[1] : v[NR]
        verdict = "; " target (unit == "" ? "" : " " unit) ": " (passes(mid) && passes(worst) ? "met" : passes(mid) ? "met in the median only" : "not met")
      }
      printf "%-60s %9s %-5s (%s to %s), load %s to %s%s\n", name, mid, unit, v[1], v[NR], l0, l[1], verdict
    }'
}
# The median of one number a line.
median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
in_window() { xvfb-run -a -s "-screen 0 2560x1440x24" "$@"; }
sizes=(1280x720 1920x1080)

memory() {
  local size limit
  for size in "${sizes[@]}"; do
    limit="< 60"
    [ "$size" = 1920x1080 ] && limit="< 90"
    begin
    for _ in $(seq "$RUNS"); do
      in_window /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --size "$size" >/dev/null 2>&1
      tail -1 "$tmp/t" | awk '{printf "%.1f\n", $1 / 1024}'
    done | figure "peak RSS, whole run in a window at $size" MB "$limit"
  done
  begin
  for i in $(seq "$RUNS"); do
    /usr/bin/time -o "$tmp/t" -f %M ./build/storygame --autoplay --headless --shots "$tmp/shots$i" >/dev/null 2>&1
    tail -1 "$tmp/t" | awk '{printf "%.1f\n", $1 / 1024}'
  done | figure "peak RSS, --autoplay --headless --shots DIR" MB "< 60"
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
  local size limit
  for size in "${sizes[@]}"; do
    limit="< 5"
    [ "$size" = 1920x1080 ] && limit="< 8"
    begin
    for _ in $(seq "$RUNS"); do idle_once ./build/storygame --size "$size"; done |
      figure "idle menu in a window at $size, share of a core" "%" "$limit"
  done
  # A scene waiting for a tap, loaded at once: the bench's own count, from 5 s on. Its bird and
  # dog cross all the while; under the card that opens with it nothing moves.
  begin
  for _ in $(seq "$RUNS"); do
    in_window ./build/storygame_window_bench --idle $((IDLE + 5)) --scene 1 2>/dev/null | awk '$1 == "cpu:" {print $2 + 0}'
  done | figure "scene 1 waiting in a window at 1280x720, share of a core" "%"
  begin
  for _ in $(seq "$RUNS"); do
    in_window ./build/storygame_window_bench --idle $((IDLE + 5)) --card 2>/dev/null | awk '$1 == "cpu:" {print $2 + 0}'
  done | figure "scene 1 under its ad card, nothing moving, share of a core" "%" "< 1"
}

window() {
  local size i
  for size in "${sizes[@]}"; do
    begin
    for i in $(seq "$RUNS"); do
      in_window ./build/storygame_window_bench --size "$size" >"$tmp/w$i" 2>/dev/null
    done
    local label="whole run in a window at $size${builder:+, a build beside}"
    for i in $(seq "$RUNS"); do grep -o 'longest [0-9.]*' "$tmp/w$i" | awk '{print $2}'; done |
      figure "longest frame after the first, $label" ms "< 16.7"
    for i in $(seq "$RUNS"); do grep -o 'p99 [0-9.]*' "$tmp/w$i" | awk '{print $2}'; done |
      figure "  99th percentile frame" ms "< 8"
    for i in $(seq "$RUNS"); do grep -o '[0-9]* over 16.7' "$tmp/w$i" | awk '{print $1}'; done |
      figure "  frames over 16.7 ms" "" "== 0"
    for i in $(seq "$RUNS"); do grep -o '[0-9]* of the [0-9]* frames with no event' "$tmp/w$i" | awk '{print $1}'; done |
      figure "  frames with no event that allocated" "" "== 0"
    for i in $(seq "$RUNS"); do grep -o 'in the others: [0-9]* in [0-9]*' "$tmp/w$i" | awk '{print $6}'; done |
      figure "  of those, with no work ahead, allocating outside the present" "" "== 0"
  done
  if [ -n "$builder" ]; then return; fi
  # Where those allocations come from, in one more run.
  in_window ./build/storygame_window_bench --sites 2>/dev/null | sed -n '/^where/,$p'
}

# The build beside: the project built afresh into $tmp/beside, again and again, in a process group
# of its own so that all of it ends with the measurement.
beside() {
  setsid bash -c '
    while :; do
      rm -rf "$1"
      cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1 || exit 1
      CCACHE_DISABLE=1 ninja -C "$1" -j"$(nproc)" >/dev/null 2>&1 || true
    done' _ "$tmp/beside" &
  builder=$!
  sleep 10 # its compilers under way
  echo "with a build beside (ninja -j$(nproc) into a fresh folder, again whenever it ends)"
  window
  kill -TERM -- "-$builder" 2>/dev/null || true
  wait "$builder" 2>/dev/null || true
  builder=""
}

frames() {
  local size pin i
  for size in "${sizes[@]}"; do
    for pin in "" "taskset -c $CPU"; do
      begin
      for i in $(seq "$RUNS"); do $pin ./build/storygame_play_bench --size "$size" >"$tmp/play$i"; done
      local label="offscreen at $size${pin:+, pinned to CPU $CPU}"
      for i in $(seq "$RUNS"); do grep -o 'longest first frame [0-9.]*' "$tmp/play$i" | awk '{print $4}'; done |
        figure "longest first frame of a scene after the start, whole run $label" ms
      for i in $(seq "$RUNS"); do grep -o 'longest [0-9.]* ms; peak' "$tmp/play$i" | awk '{print $2}'; done |
        figure "  longest frame after a scene's first" ms "< 16.7"
      # The table of the run with the median longest first frame.
      for i in $(seq "$RUNS"); do
        echo "$(grep -o 'longest first frame [0-9.]*' "$tmp/play$i" | awk '{print $4}') $i"
      done | sort -g | awk '{v[NR] = $2} END {print v[int((NR + 1) / 2)]}' >"$tmp/mid"
      cat "$tmp/play$(cat "$tmp/mid")"
      echo
    done
  done
}

# Milliseconds of wall time the command takes, its output dropped.
wall_ms() {
  local t0
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  echo $((($(date +%s%N) - t0) / 1000000))
}

# Warm: the start-up check's proof and the menu's rasters in the cache, kept by the start before
# (a first start at each size puts them there); cold: an empty cache of its own for each run.
start() {
  local size i limit warm=(env -u DISPLAY XDG_CACHE_HOME="$tmp/cache")
  local first=(./build/storygame_window_bench --idle 0.05)
  for size in "${sizes[@]}"; do
    limit=""
    [ "$size" = 1280x720 ] && limit="< 120"
    "${warm[@]}" ./build/storygame --shot 0 0 "$tmp/shot.png" --size "$size" >/dev/null 2>&1
    begin
    for i in $(seq $((RUNS * 2))); do
      wall_ms "${warm[@]}" ./build/storygame --shot 0 0 "$tmp/shot$i.png" --size "$size"
    done | figure "process start to the menu's picture at $size (--shot 0 0)" ms "$limit"
    begin
    for i in $(seq "$RUNS"); do
      wall_ms env -u DISPLAY XDG_CACHE_HOME="$tmp/cold-shot-$size-$i" ./build/storygame --shot 0 0 "$tmp/shot$i.png" \
        --size "$size"
    done | figure "  the same, cold (nothing proven or kept yet)" ms
    # From the window made to the menu's first present.
    in_window env XDG_CACHE_HOME="$tmp/cache" "${first[@]}" --size "$size" >/dev/null 2>&1
    begin
    for _ in $(seq "$RUNS"); do
      in_window env XDG_CACHE_HOME="$tmp/cache" "${first[@]}" --size "$size" 2>/dev/null |
        grep -o 'presented [0-9.]*' | awk '{print $2}'
    done | figure "menu's first frame after the window is made, $size" ms "< 60"
    begin
    for i in $(seq "$RUNS"); do
      in_window env XDG_CACHE_HOME="$tmp/cold-window-$size-$i" "${first[@]}" --size "$size" 2>/dev/null |
        grep -o 'presented [0-9.]*' | awk '{print $2}'
    done | figure "  the same, cold" ms
  done
  begin
  for _ in $(seq "$RUNS"); do wall_ms "${warm[@]}" ./build/storygame --check; done |
    figure "storygame --check" ms
  begin
  for i in $(seq "$RUNS"); do wall_ms env -u DISPLAY XDG_CACHE_HOME="$tmp/cold-check-$i" ./build/storygame --check; done |
    figure "  the same, cold" ms
}

tweens() {
  begin
  taskset -c "$CPU" ./build/storygame_bench --benchmark_filter=move_tweens --benchmark_repetitions="$RUNS" \
    --benchmark_enable_random_interleaving=true --benchmark_format=csv 2>/dev/null >"$tmp/tw.csv"
  # Every repetition's per_tween, a line each: "name value" (the CSV gives it in seconds).
  awk -F, '$1 == "name" {for (c = 1; c <= NF; ++c) {h = $c; gsub(/"/, "", h); col[h] = c}; next}
    $1 ~ /move_tweens\/[0-9]+"$/ {name = $1; gsub(/"/, "", name); printf "%s %.2f\n", name, $col["per_tween"] * 1e9}' "$tmp/tw.csv" |
    sort -k1,1 -k2g >"$tmp/tw"
  local name n e t limit
  for name in $(cut -d' ' -f1 "$tmp/tw" | uniq); do
    limit=""
    [ "$name" = engine_move_tweens/100000 ] && limit="< 8"
    grep "^$name " "$tmp/tw" | cut -d' ' -f2 | figure "$name, per tween" ns "$limit"
  done
  # tweeny's time over the engine's at each count: of the medians, and of the worst pairing (the
  # engine's slowest repetition against tweeny's fastest).
  for n in $(grep -o '^engine_move_tweens/[0-9]*' "$tmp/tw" | cut -d/ -f2 | uniq); do
    grep -q "^tweeny_move_tweens/$n " "$tmp/tw" || continue
    e=$(grep "^engine_move_tweens/$n " "$tmp/tw" | cut -d' ' -f2)
    t=$(grep "^tweeny_move_tweens/$n " "$tmp/tw" | cut -d' ' -f2)
    awk -v n="$n" -v em="$(median <<<"$e")" -v tm="$(median <<<"$t")" \
      -v ew="$(sort -g <<<"$e" | tail -1)" -v tw="$(sort -g <<<"$t" | head -1)" 'BEGIN {
        m = tm / em; w = tw / ew
        verdict = m >= 3 && w >= 3 ? "met" : m >= 3 ? "met in the median only" : "not met"
        printf("%-60s %9.1f times (%.1f in the worst pairing); >= 3 times: %s\n", "tweeny over the engine at " n, m, w, verdict)
      }'
  done
}

cpu() {
  ./build/storygame_bench --benchmark_filter='WholeRunHeadless|Teardown/flat' --benchmark_repetitions="$RUNS" \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|cv'
}

page() {
  . tools/web/packages.sh
  ensure_web_packages chromium
  [ -d web/node_modules/playwright-core ] || (cd web && npm ci --no-audit --no-fund --loglevel=error)
  tools/web/build.sh >"$tmp/web.log" 2>&1 || { cat "$tmp/web.log" >&2; return 1; }
  local shape rate i label cold warm flag
  for shape in desktop phone; do
    for rate in 1 4; do
      flag=()
      label="desktop 1280x720"
      if [ "$shape" = phone ]; then
        flag=(--phone)
        label="phone 844x390 at 3x"
      fi
      [ "$rate" = 1 ] || label="$label, CPU $rate x slower"
      begin
      for i in $(seq "$RUNS"); do node bench/page/first_frame.mjs "${flag[@]}" --slow "$rate" >"$tmp/page$i"; done
      cold=""
      warm=""
      [ "$shape$rate" = phone4 ] && cold="< 1000"
      [ "$rate" = 1 ] && warm="< 300"
      for i in $(seq "$RUNS"); do awk '$1 == "cold" {print $2}' "$tmp/page$i"; done |
        figure "page's first frame, cold, $label" ms "$cold"
      for i in $(seq "$RUNS"); do awk '$1 == "warm" {print $2}' "$tmp/page$i"; done |
        figure "  warm" ms "$warm"
      if [ "$rate" != 1 ]; then
        for i in $(seq "$RUNS"); do awk '$1 == "slowed" {print $2}' "$tmp/page$i"; done |
          figure "  the CPU's slowing as measured in the page" times
      fi
    done
  done
  begin
  for i in $(seq "$RUNS"); do node bench/page/frames.mjs --phone --slow 4 >"$tmp/frames$i"; done
  for i in $(seq "$RUNS"); do awk '$1 == "longest" {print $2}' "$tmp/frames$i"; done |
    figure "page's longest frame after the first, phone, CPU 4 x slower" ms "< 33"
  for i in $(seq "$RUNS"); do awk '$1 == "over33" {print $2}' "$tmp/frames$i"; done |
    figure "  its frames over 33 ms in 5 s" "" "== 0"
  for i in $(seq "$RUNS"); do awk '$1 == "task" {print $2}' "$tmp/frames$i"; done |
    figure "  the longest task around a frame, the browser's own work too" ms
  local size limit
  for size in "${sizes[@]}"; do
    limit="< 5"
    [ "$size" = 1920x1080 ] && limit="< 8"
    begin
    for i in $(seq "$RUNS"); do node bench/page/idle.mjs --size "$size" --seconds "$IDLE" >"$tmp/idle$i"; done
    for i in $(seq "$RUNS"); do awk '$1 == "busy" {print $2}' "$tmp/idle$i"; done |
      figure "page's main thread, idle menu at $size, busy" "%" "$limit"
    for i in $(seq "$RUNS"); do awk '$1 == "script" {print $2}' "$tmp/idle$i"; done |
      figure "  in script" "%"
  done
  begin
  for i in $(seq "$RUNS"); do node bench/page/idle.mjs --card --seconds "$IDLE" >"$tmp/idle$i"; done
  for i in $(seq "$RUNS"); do awk '$1 == "busy" {print $2}' "$tmp/idle$i"; done |
    figure "page's main thread, scene 1 under its ad card, busy" "%" "< 1"
  for i in $(seq "$RUNS"); do awk '$1 == "script" {print $2}' "$tmp/idle$i"; done |
    figure "  in script" "%"
}

echo "bench/budget.sh: $RUNS runs a figure, $(nproc) CPUs, load average now $(cut -d' ' -f1-3 /proc/loadavg)"
for p in "${@:-${parts[@]}}"; do "$p"; done
