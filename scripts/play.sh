#!/usr/bin/env bash
# Builds the game (with what `cmake --install build` installs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
bash scripts/build.sh game
exec build/app/zarn
