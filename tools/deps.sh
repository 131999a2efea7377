# Sourced by ./run and ./test: installs the Debian packages the build needs when any is missing,
# quietly, with apt-get's output in build-logs/packages.log.
# The Noto fonts and fontTools: the build cuts the label fonts from them (tools/fonts/subset.py).
deps_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libcli11-dev libtweeny-dev libsdl2-dev libsdl2-image-dev libpng-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-noto-core
  fonts-noto-cjk python3-fonttools)
deps_logs=$PWD/build-logs
deps_updated=""

# Prints the packages of the list and the arguments that are not installed, one a line.
missing_packages() {
  local p
  for p in "${deps_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# ensure_packages [MORE...]: installs whatever of the list and MORE is missing. The package lists
# are fetched once per run of a command, and only when something is missing.
ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$deps_logs"
  local log=$deps_logs/packages.log sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing ${#missing[@]} Debian packages (${missing[*]}), a few minutes on a fresh machine;" \
    "apt-get's output goes to $log"
  if { [ -n "$deps_updated" ] || "${sudo[@]}" apt-get update -q; } >>"$log" 2>&1 \
    && deps_updated=1 \
    && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}" >>"$log" 2>&1; then
    return 0
  fi
  tail -n 20 "$log" >&2
  echo "Installing the packages failed; the whole output is in $log" >&2
  return 1
}

# Configures and builds one build directory: build_tree DIR [cmake options...]
build_tree() {
  local dir=$1
  shift
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  ninja -C "$dir"
}
