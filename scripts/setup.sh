#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  googletest libgtest-dev libbenchmark-dev
  libxcb1-dev
  xvfb xauth xdotool x11-utils imagemagick openbox wmctrl
  sox
  desktop-file-utils appstream dpkg-dev lintian file man-db
  fonts-comic-neue fonts-liberation2 fonts-dejavu-core fonts-urw-base35
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
