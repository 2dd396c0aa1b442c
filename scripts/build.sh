#!/usr/bin/env bash
# Installs what is missing and configures and builds in ./build (Release with
# debug info, hardened; through ccache when it is installed):
#   build.sh        everything: the game, the simulator, the tests and benchmarks
#   build.sh game   what `cmake --install build` installs: the game, the
#                   simulator and the icons (no test libraries needed)
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case "$what" in
  game) bash scripts/setup.sh play; tests=OFF; target=(--target zarn zarnsim zarn_icons) ;;
  all) bash scripts/setup.sh test; tests=ON; target=() ;;
  *) echo "usage: build.sh [game]" >&2; exit 2 ;;
esac

# A clean clone may land in a new folder every time: ccache compares paths
# relative to it, so that a kept cache still serves it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

mkdir -p build
# Configure's output is kept, and shown when it fails.
if ! cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_BUILD_TESTS="$tests" >build/configure.log 2>&1; then
  cat build/configure.log >&2
  echo "build.sh: configuring failed (the output above is in build/configure.log)" >&2
  exit 1
fi
cmake --build build -j"$(nproc)" "${target[@]}"
