#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then builds
# the tests again with AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-sanitize) and runs them there too. The simulator's exhaustive tests and
# the install, package and configure tests (a sanitized program is no program to
# ship) run in the normal build only, and the sanitized build leaves out what
# only they need. Each stage's time is printed, and all of them at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# A clean clone may land in a new folder every time: ccache compares paths
# relative to it, so that a kept cache still serves it.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}

stages=()
stage() {  # stage NAME COMMAND...: runs it and notes its time; a failed stage ends the run
  local name=$1 start=$SECONDS rc=0
  shift
  echo "==== $name"
  "$@" || rc=$?
  local took=$((SECONDS - start))
  if [ "$rc" -ne 0 ]; then
    stages+=("$(printf '%-22s %4d s  FAILED (status %d)' "$name" "$took" "$rc")")
    echo "==== $name: FAILED (status $rc) after $took s"
    exit "$rc"
  fi
  stages+=("$(printf '%-22s %4d s' "$name" "$took")")
  echo "==== $name: $took s"
}
summary() {
  echo "==== stage times"
  printf '%s\n' "${stages[@]}"
  echo "total                  $SECONDS s"
}
trap summary EXIT

configure() {  # configure DIR OPTIONS...: quiet, its output shown when it fails
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    return 1
  fi
}

stage setup bash scripts/setup.sh test
stage configure configure build -DZARN_BUILD_TESTS=ON
stage build cmake --build build -j"$jobs"
stage tests bash -c "cd build && ctest --output-on-failure -j$jobs --timeout 900"

# No strict string checks: libxkbcommon-x11 hands strndup a buffer without a
# terminating NUL, which those checks report inside the X start-up.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
stage "sanitized configure" configure build-sanitize -DZARN_BUILD_TESTS=ON -DZARN_SANITIZE=ON
stage "sanitized build" cmake --build build-sanitize -j"$jobs"
stage "sanitized tests" bash -c "cd build-sanitize && ctest --output-on-failure -j$jobs --timeout 900 -LE 'exhaustive|packaging'"
