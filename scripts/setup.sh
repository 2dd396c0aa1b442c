#!/usr/bin/env bash
# Installs the Debian packages that are missing (apt-get, as root or through sudo):
#   setup.sh play   what building and playing the game needs
#   setup.sh test   that, and the test libraries and tools (the default)
set -euo pipefail
what=${1:-test}
play=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  libxcb1-dev
  fonts-comic-neue fonts-liberation2 fonts-dejavu-core fonts-urw-base35
)
test=(
  ccache
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick openbox wmctrl
  sox
  at-spi2-core python3-pyatspi dbus-daemon orca
  desktop-file-utils appstream dpkg-dev lintian file man-db
)
case "$what" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  *) echo "usage: setup.sh [play|test]" >&2; exit 2 ;;
esac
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
