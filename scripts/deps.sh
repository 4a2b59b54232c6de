# Sourced by scripts/play and scripts/test: installs the Debian packages the build needs.
TR_PACKAGES="g++ cmake ninja-build pkg-config nlohmann-json3-dev libsdl2-dev libgles-dev libegl-dev zlib1g-dev \
libgl1-mesa-dri libegl-mesa0 libstb-dev libgtest-dev googletest libbenchmark-dev fonts-dejavu-core"
# The browser build (emscripten) and its test in headless Chromium.
TR_WEB_PACKAGES="emscripten nodejs python3 chromium-headless-shell python3-websocket"

# tr_install_deps [web]: the native packages, and with `web` the browser build's as well.
tr_install_deps() {
  local wanted="$TR_PACKAGES"
  [ "${1:-}" = "web" ] && wanted="$wanted $TR_WEB_PACKAGES"
  local missing=()
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Builds the browser build into build/web/page (emscripten's JS tools need Debian's node modules).
tr_build_web() {
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web -j "${1:-$(nproc)}" --target tilerescue
}
