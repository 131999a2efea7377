# Sourced by the web scripts after tools/deps.sh: the Debian packages the browser build and its
# test need on top of the native ones (node comes with its own npm; Debian's only when it lacks one):
# brotli and gzip precompress the page, rsvg-convert draws its icons.
web_packages=(emscripten brotli gzip librsvg2-bin)
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)

ensure_web_packages() {
  ensure_packages "${web_packages[@]}" "$@"
}
