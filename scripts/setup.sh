#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root), then
# configures and builds. Fast when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake g++ make pkg-config python3
  libgtest-dev libbenchmark-dev nlohmann-json3-dev libpng-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fontconfig
  fonts-ipaexfont-gothic espeak-ng sox opus-tools libsox-fmt-mp3 librsvg2-bin clang-format
  libglib2.0-dev zlib1g-dev xdg-utils libsndfile1-dev libsamplerate0-dev libebur128-dev
  libjpeg62-turbo-dev libwebp-dev gettext
  libnotify-dev dbus-daemon python3-dbus python3-gi libv4l-dev libwayland-dev
  clang libclang-rt-14-dev desktop-file-utils appstream lintian dpkg-dev file
  xvfb x11-apps python3-xlib strace
  sway weston libdecor-0-plugin-1-cairo grim
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

BUILD_DIR=${LUMINABEL_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMINABEL_WERROR=ON
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
