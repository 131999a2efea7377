#!/usr/bin/env bash
# The browser test: builds the web version, checks the server that sends it, and plays it in
# headless Chromium against the desktop build in ./build (which ./test has just made).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/deps.sh
. tools/web/packages.sh
ensure_web_packages chromium
if [ ! -d web/node_modules/playwright-core ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
tools/web/build.sh
# The page is played in a real browser against real time, so a test can lose a race to a loaded
# machine. A test that fails is played once more on its own; the first try's failure is printed
# at the end either way, and the last line says which tests needed the second try.
play() {
  STORYGAME_BINARY=${STORYGAME_BINARY:-$PWD/build/storygame} node --test "$@" web/serve_test.mjs web/browser_test.mjs
}
first=$(mktemp) second=$(mktemp)
trap 'rm -f "$first" "$second"' EXIT
status=0
play | tee "$first" || status=$?
passed=$(sed -n 's/^# pass //p' "$first" | tail -n 1)
if [ "$status" -eq 0 ]; then
  echo "browser tests: ${passed:-0} passed"
  exit 0
fi
mapfile -t failed < <(sed -n 's/^not ok [0-9]* - //p' "$first")
[ "${#failed[@]}" -gt 0 ] || exit "$status" # no test failed: the run itself did
patterns=()
for name in "${failed[@]}"; do
  patterns+=(--test-name-pattern "^$(printf '%s' "$name" | sed 's/[][\\.*^$+?(){}|/]/\\&/g')\$")
done
echo "---- played again on their own: ${failed[*]}"
status=0
play "${patterns[@]}" | tee "$second" || status=$?
echo "---- failed on the first try:"
awk '/^not ok/ { p = 1 } p; p && /^  \.\.\.$/ { p = 0 }' "$first"
if [ "$status" -eq 0 ]; then
  echo "browser tests: $((${passed:-0} + ${#failed[@]})) passed, ${#failed[@]} on a second try: ${failed[*]}"
else
  echo "---- failed again:"
  awk '/^not ok/ { p = 1 } p; p && /^  \.\.\.$/ { p = 0 }' "$second"
  echo "browser tests: failed twice: $(sed -n 's/^not ok [0-9]* - //p' "$second" | paste -sd ';' -)"
fi
exit "$status"
