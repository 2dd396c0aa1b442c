#!/usr/bin/env bash
# Builds the machine and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/app/zarn ]; then
  exec build/app/zarn
fi
build/tools/zarnsim exact
exec build/tools/zarnsim play --spins 2000000
