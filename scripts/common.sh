# Shared by the run, test and bench commands: installs the Debian packages the
# project needs when they are missing, then configures and builds into build/
# (with TUNESTRA_JOBS jobs when set, else one for each core). Sourced, not run.

TUNESTRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TUNESTRA_BUILD=${TUNESTRA_BUILD:-$TUNESTRA_ROOT/build}

TUNESTRA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins libgl-dev
  libsqlcipher-dev sqlcipher sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  lame socat xvfb xauth xdotool iproute2 libcap2-bin zlib1g-dev
  qt6-translations-l10n
)

tunestra_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

tunestra_install_packages() {
  local missing=() pkg
  for pkg in "${TUNESTRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    tunestra_sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive tunestra_sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

tunestra_build() {
  if [ ! -f "$TUNESTRA_BUILD/build.ninja" ]; then
    cmake -S "$TUNESTRA_ROOT" -B "$TUNESTRA_BUILD" -G Ninja "$@"
  fi
  cmake --build "$TUNESTRA_BUILD" --parallel "${TUNESTRA_JOBS:-$(nproc)}"
}
