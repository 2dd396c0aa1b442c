#!/usr/bin/env bash
# Builds the game alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh game
exec build/app/zarn
