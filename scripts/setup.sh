#!/usr/bin/env bash
# Installs what the build needs that is missing, then configures and builds (with the demo data).
#   setup.sh [build-dir [cmake options...]]   install, configure, build
#   setup.sh --packages                       install only
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  zlib1g-dev libdeflate-dev libpng-dev libogg-dev libvorbis-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev libsystemd-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev libpixman-1-dev libsdl2-ttf-dev libspng-dev
  xvfb xauth x11-apps imagemagick xdotool x11-xserver-utils dbus-daemon
  ccache bc
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

[ "${1:-}" = --packages ] && exit 0

build_dir="${1:-build}"
shift || true
cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j"$(nproc)"
