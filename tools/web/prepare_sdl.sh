#!/usr/bin/env bash
# Builds SDL2, SDL2_image (SVG only), SDL2_ttf with FreeType and HarfBuzz (text shaping: Arabic
# joined right to left, Devanagari's conjuncts) and SDL2_mixer (WAV and Ogg Vorbis,
# through the stb_vorbis decoder inside SDL2_mixer's own source) for emscripten from Debian's own
# source packages, once: the result is cached outside the checkout under a folder named after the
# versions and options, and its path is printed on stdout.
# The sources come through a private apt configuration, so the system's sources stay untouched.
set -euo pipefail

sdl=2.26.5 image=2.6.3 ttf=2.20.1 mixer=2.6.2 freetype=2.12.1 harfbuzz=6.0.0
emcc_version=$(emcc -dumpversion 2>/dev/null || echo unknown)
cache=${STORYGAME_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/storygame-web}
prefix=$cache/emcc-$emcc_version-sdl-$sdl-image-$image-ttf-$ttf-mixer-$mixer-ogg-freetype-$freetype-harfbuzz-$harfbuzz
# --ready: only says, by the exit status, whether it is there already.
if [ "${1:-}" = --ready ]; then
  [ -f "$prefix/.done" ]
  exit
fi
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache.work.XXXXXX" 2>/dev/null || { mkdir -p "$cache"; mktemp -d "$cache.work.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
log() { echo "prepare_sdl: $*" >&2; }

# A deb-src line for the same archive the system installs from.
uri=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' "$f") && [ -n "$uri" ] && break
done
[ -n "$uri" ] || uri=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' \
  /etc/apt/sources.list 2>/dev/null || true)
[ -n "$uri" ] || { log "cannot find the Debian archive in the apt sources"; exit 1; }
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main" >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root -qq)
log "fetching the sources"
apt-get "${apt_opts[@]}" update >&2
(cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only libsdl2 libsdl2-image libsdl2-ttf \
  libsdl2-mixer freetype harfbuzz >&2 2>/dev/null)
for t in "$work"/src/*.orig.tar.*; do
  case $t in *.asc | *-ft2d*) continue ;; esac
  tar -C "$work/src" -xf "$t"
done
for d in SDL2-$sdl SDL2_image-$image SDL2_ttf-$ttf SDL2_mixer-$mixer freetype-$freetype harfbuzz-$harfbuzz; do
  [ -d "$work/src/$d" ] || { log "the archive no longer has $d"; exit 1; }
done

stage=$work/prefix
jobs=$(nproc)
build() {
  local name=$1
  shift
  log "building $name"
  emcmake cmake -S "$work/src/$name" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 \
    && ninja -C "$work/build/$name" -j "$jobs" install >>"$work/$name.log" 2>&1 \
    || { tail -40 "$work/$name.log" >&2; log "$name failed"; exit 1; }
}

build SDL2-$sdl -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype-$freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build harfbuzz-$harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
sdl_dir=(-DSDL2_DIR="$stage/lib/cmake/SDL2")
build SDL2_ttf-$ttf "${sdl_dir[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -Dfreetype_DIR="$stage/lib/cmake/freetype" -Dharfbuzz_DIR="$stage/lib/cmake/harfbuzz"
build SDL2_image-$image "${sdl_dir[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=ON
build SDL2_mixer-$mixer "${sdl_dir[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_OGG=ON -DSDL2MIXER_OGG_STB=ON -DSDL2MIXER_OGG_VORBIS=OFF -DSDL2MIXER_OGG_TREMOR=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
mv "$stage" "$prefix"
# HarfBuzz's package names FreeType by the path it was built against: the stage's, moved just now.
grep -rlF --include="*.cmake" --include="*.pc" "$stage" "$prefix/lib" | xargs -r sed -i "s|$stage|$prefix|g"
touch "$prefix/.done"
echo "$prefix"
