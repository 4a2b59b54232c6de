# Sourced by scripts/play and scripts/test: installs the Debian packages the build needs.
TR_PACKAGES="g++ cmake ninja-build pkg-config nlohmann-json3-dev libsdl2-dev libgles-dev libegl-dev \
libgl1-mesa-dri libegl-mesa0 libstb-dev libgtest-dev googletest libbenchmark-dev fonts-dejavu-core"

tr_install_deps() {
  local missing=()
  for p in $TR_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
