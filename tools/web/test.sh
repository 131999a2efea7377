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
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
STORYGAME_BINARY=${STORYGAME_BINARY:-$PWD/build/storygame} node --test web/serve_test.mjs web/browser_test.mjs \
  | tee "$out" || status=$?
# The TAP output ends with the passing tests; repeat each failure's head last, where a log's tail shows it.
if [ "$status" -ne 0 ]; then
  echo "---- failed:"
  awk '/^not ok/ { n = 25 } n-- > 0' "$out"
fi
exit "$status"
