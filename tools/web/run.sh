#!/usr/bin/env bash
# ./run web [PORT]: builds the browser version and serves it on 127.0.0.1 (default port 8080).
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() {
  cat <<'TEXT'
Usage:
  ./run web [PORT]    builds the browser version into build-web/page and serves it on
                      http://127.0.0.1:PORT/index.html (PORT from 1 to 65535, default 8080)
  ./run web --help    this text

The first time installs emscripten and node (a few minutes) and builds SDL2 for the browser
from Debian's sources (about 4 minutes; cached in ~/.cache/storygame-web). Add ?trace=1 to
the address for the game's trace on the browser's console; Ctrl-C stops the server.
TEXT
}

case ${1:-} in -h | --help)
  usage
  exit 0
  ;;
esac
if [ $# -gt 1 ]; then
  echo "./run web: takes one PORT at most (./run web --help)" >&2
  exit 2
fi
port=${1:-8080}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ $((10#$port)) -lt 1 ] || [ $((10#$port)) -gt 65535 ]; then
  echo "./run web: the port must be a number from 1 to 65535, not '${port:0:80}'" >&2
  exit 2
fi
port=$((10#$port))
port_free() {
  python3 -c 'import socket, sys; socket.socket().bind(("127.0.0.1", int(sys.argv[1])))' "$port" 2>/dev/null
}
taken() {
  echo "./run web: port $port on 127.0.0.1 is in use or not ours to take; try another: ./run web 8081" >&2
  exit 2
}
port_free || taken

. tools/deps.sh
. tools/web/packages.sh
ensure_web_packages
if ! tools/web/prepare_sdl.sh --ready; then
  echo "Building SDL2 for the browser from Debian's sources, once (about 4 minutes; cached)"
fi
mkdir -p build-logs
log=build-logs/run-web-build.log
echo "Building the page in build-web/ (output in $log)"
if ! tools/web/build.sh >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "The build failed; its whole output is in $log" >&2
  exit 1
fi
port_free || taken
echo "The game in a browser: http://127.0.0.1:$port/index.html (add ?trace=1 for its trace on the console; Ctrl-C stops)"
exec node tools/web/serve.mjs build-web/page "$port"
