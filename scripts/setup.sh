#!/usr/bin/env bash
# Shared set-up of ./run and ./test: installs the Debian packages that are
# missing (a second run costs nothing), then configures and builds.
# Usage: scripts/setup.sh <build-dir> [cmake target...]
# VELORIN_CMAKE_OPTIONS (words) configures a build of another kind than the
# default Release one; scripts/sanitize.sh uses it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
shift || true

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6opengl6-dev libqt6openglwidgets6
  libgl1-mesa-dev libgl1-mesa-dri
  libpugixml-dev libhunspell-dev hunspell-en-us
  libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-xserver-utils x11-utils openbox icewm fluxbox
  shared-mime-info desktop-file-utils
  libreoffice-writer-nogui
  libssl-dev zlib1g-dev liblzma-dev xdg-utils libxcb1-dev libpng-dev libjpeg-dev
  libharfbuzz-dev libfreetype-dev libfribidi-dev fonts-urw-base35 fonts-noto-core fonts-droid-fallback libxtst-dev
  fonts-thai-tlwg fonts-noto-cjk fonts-noto-color-emoji
  # Font packages Debian desktops commonly have, beyond Latin and Noto: the
  # installed-fonts test shapes words in every face of each.
  fonts-sil-abyssinica fonts-sil-padauk fonts-sil-scheherazade fonts-khmeros fonts-kacst
  fonts-arphic-ukai fonts-arphic-uming fonts-wqy-zenhei fonts-nanum
  fonts-lohit-deva fonts-lohit-beng-bengali fonts-lohit-taml fonts-lohit-knda fonts-lohit-gujr
  fonts-freefont-ttf fonts-cantarell fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-linuxlibertine fonts-lato fonts-beng-extra
  libxss-dev dbus-daemon poppler-utils
  # Qt finds the words of Thai text, written without spaces, through libthai.
  libthai0
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

GENERATOR=()
if command -v ninja >/dev/null 2>&1; then
  GENERATOR=(-G Ninja)
fi

read -r -a OPTIONS <<< "${VELORIN_CMAKE_OPTIONS:-}"
# A build from scratch on a CI machine compiles libraries and tests as unity builds.
if [ "${CI:-}" = "true" ]; then
  OPTIONS+=(-DVELORIN_UNITY=ON)
fi
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release "${OPTIONS[@]}"
elif ((${#OPTIONS[@]})); then
  cmake "$BUILD_DIR" "${OPTIONS[@]}" >/dev/null
fi

# shellcheck source=scripts/jobs.sh
. "$ROOT/scripts/jobs.sh"
JOBS="$(velorin_jobs "${CMAKE_BUILD_PARALLEL_LEVEL:-}")"
if (($#)); then
  cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "$@"
else
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
fi
