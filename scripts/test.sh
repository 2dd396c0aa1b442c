#!/usr/bin/env bash
# Builds and runs every test, then builds the tests again with AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-sanitize) and runs them there too;
# the simulator's exhaustive tests and the install and package tests (a
# sanitized program is no program to ship) run in the normal build only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 900)

# No strict string checks: libxkbcommon-x11 hands strndup a buffer without a
# terminating NUL, which those checks report inside the X start-up.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)"
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE "exhaustive|packaging"
