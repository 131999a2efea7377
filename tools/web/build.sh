#!/usr/bin/env bash
# Builds the browser version of the game into build-web/page (index.html and its files), after
# preparing the SDL2 stack for emscripten once. Needs the Debian packages emscripten and nodejs.
# Arguments go to cmake (./test adds -DSTORYGAME_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # the Debian emscripten's own tools need it
sdl=$(tools/web/prepare_sdl.sh)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DSTORYGAME_WEB_SDL="$sdl" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node "$@" >/dev/null
ninja -C build-web
