#!/usr/bin/env bash
# ./run web [PORT]: builds the browser version and serves it on 127.0.0.1 (default port 8080).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/deps.sh
. tools/web/packages.sh
ensure_web_packages
tools/web/build.sh >/dev/null
port=${1:-8080}
echo "The game in a browser: http://127.0.0.1:$port/index.html (add ?trace=1 for its trace on the console; Ctrl-C stops)"
exec node tools/web/serve.mjs build-web/page "$port"
