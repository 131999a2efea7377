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
STORYGAME_BINARY=${STORYGAME_BINARY:-$PWD/build/storygame} node --test web/serve_test.mjs web/browser_test.mjs
