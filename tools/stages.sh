# Sourced by ./test: runs each stage with its output in build-logs/NAME.log and prints one line
# for it, "NAME  what it is: what came of it (time)". A stage's command writes what came of it
# into the file named by $STAGE_NOTE; on failure the log's last lines and its path are printed.
stage_logs=$PWD/build-logs
stage_failed=""

# 75 -> "1 min 15 s"
stage_time() {
  local s=$1
  if [ "$s" -lt 60 ]; then echo "$s s"; else printf '%d min %02d s\n' $((s / 60)) $((s % 60)); fi
}

# stage NAME WHAT COMMAND...
stage() {
  local name=$1 what=$2
  shift 2
  mkdir -p "$stage_logs"
  local log=$stage_logs/$name.log began=$SECONDS
  export STAGE_NOTE=$stage_logs/$name.note
  : >"$STAGE_NOTE"
  printf '%-11s %s' "$name" "$what"
  # In the background so that `set -e` holds inside the command; Ctrl-C stops it (see ./test).
  "$@" </dev/null >"$log" 2>&1 &
  if wait $!; then
    local note
    note=$(cat "$STAGE_NOTE")
    printf ': %s (%s)\n' "${note:-done}" "$(stage_time $((SECONDS - began)))"
    return 0
  fi
  printf ': FAILED (%s)\n' "$(stage_time $((SECONDS - began)))"
  echo "---- the last lines of $log:"
  tail -n 40 "$log"
  echo "---- the whole output of $name is in $log"
  stage_failed=$name
  return 1
}

# What a ninja log says it did: "98 steps" or "up to date".
ninja_note() {
  if grep -q '^ninja: no work to do' "$1"; then
    echo "up to date"
  else
    grep -o '^\[[0-9]*/[0-9]*\]' "$1" | tail -n 1 | sed 's|^\[[0-9]*/\([0-9]*\)\]|\1 steps|'
  fi
}
