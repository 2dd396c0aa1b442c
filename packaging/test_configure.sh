#!/usr/bin/env bash
# What a packager or a newcomer meets when configuring:
#   test_configure.sh game-only <source folder> <build folder>
#     configures with ZARN_BUILD_TESTS=OFF and GoogleTest and Benchmark hidden
#     from CMake, builds only the zarn target and starts that zarn;
#   test_configure.sh missing-library <source folder> <build folder>
#     hides one library's pkg-config file at a time and checks that configuring
#     fails naming it and its Debian package, also for a module that another
#     one requires (xau behind xcb).
# The game-only build sits beside the build folder, at the same depth, so that
# ccache serves it from the main build's objects; it is kept for the next run.
set -euo pipefail

MODE=${1:?usage: test_configure.sh game-only|missing-library <source> <build>}
SRC=${2:?}
BUILD=${3:?}

fail() { echo "test_configure: FAIL: $*" >&2; exit 1; }
note() { echo "test_configure: $*"; }
# grep that reads all of its input (grep -q would end a pipe early under pipefail).
has() { grep "$@" >/dev/null; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-configure.XXXXXX")
ZARN_PID=""
# shellcheck disable=SC2317  # called through the EXIT trap
cleanup() {
  [ -n "$ZARN_PID" ] && kill -KILL "$ZARN_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

launcher=()
if [ -n "$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")" ]; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$BUILD/CMakeCache.txt")")
fi
buildtype=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")

# Configures and builds zarn alone in $1; the logs go to $TMP.
build_game_only() {
  cmake -S "$SRC" -B "$1" -DCMAKE_BUILD_TYPE="${buildtype:-RelWithDebInfo}" "${launcher[@]}" \
    -DZARN_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$TMP/configure.log" 2>&1 || { cat "$TMP/configure.log" >&2; fail "configuring without the test libraries"; }
  if grep -E '^(GTest|benchmark)_DIR:PATH=/' "$1/CMakeCache.txt"; then fail "the test libraries were looked up"; fi
  cmake --build "$1" --target help | has -w -e test_window -e bench_engine -e zarnshots \
    && fail "the game-only build has test, benchmark or scene targets"
  cmake --build "$1" --target zarn -j2 >"$TMP/build.log" 2>&1
}

game_only() {
  local dir
  dir="$(dirname "$(realpath "$BUILD")")/$(basename "$BUILD")-game-only"
  local kept=false
  [ -f "$dir/CMakeCache.txt" ] && kept=true
  # The kept folder is only a cache: a run stopped in the middle of a build
  # (a timeout) can leave an empty object that make takes as up to date. If
  # the kept folder does not build, it is built once more from nothing.
  if ! build_game_only "$dir"; then
    $kept || { cat "$TMP/build.log" >&2; fail "building zarn without the test libraries"; }
    note "the kept $dir did not build; building it afresh"
    rm -rf "$dir"
    build_game_only "$dir" || { cat "$TMP/build.log" >&2; fail "building zarn without the test libraries"; }
  fi
  note "built zarn in $dir ($(grep -c 'Building CXX' "$TMP/build.log" || true) compiled)"

  # That zarn starts (offscreen, no sound device), writes its music file and
  # ends cleanly on SIGTERM with the settings saved.
  [ "$("$dir/app/zarn" --version)" = "zarn $(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$dir/CMakeCache.txt")" ] \
    || fail "zarn --version"
  mkdir -m 700 "$TMP/home" "$TMP/runtime"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy HOME="$TMP/home" \
    XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" "$dir/app/zarn" >"$TMP/zarn.log" 2>&1 &
  ZARN_PID=$!
  for _ in $(seq 1 300); do
    [ -s "$TMP/runtime/korrin-video-slots-$ZARN_PID/belvane1.midi" ] && break
    kill -0 "$ZARN_PID" 2>/dev/null || { cat "$TMP/zarn.log" >&2; fail "zarn ended at start"; }
    sleep 0.1
  done
  [ -s "$TMP/runtime/korrin-video-slots-$ZARN_PID/belvane1.midi" ] || fail "zarn did not start within 30 s"
  kill -TERM "$ZARN_PID"
  local rc=0
  wait "$ZARN_PID" || rc=$?
  ZARN_PID=""
  [ "$rc" -eq 0 ] || { cat "$TMP/zarn.log" >&2; fail "zarn exited $rc after SIGTERM"; }
  [ -s "$TMP/home/.config/zarn/marivelslot.ini" ] || fail "zarn wrote no settings"
  note "PASS: the game-only zarn ran"
}

missing_library() {
  # A copy of every pkg-config file the system has, less one.
  mkdir "$TMP/pc"
  local d
  for d in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
    [ -d "$d" ] && find "$d" -maxdepth 1 -name '*.pc' -exec cp -P -n {} "$TMP/pc/" \;
  done
  local hidden module package
  # hidden .pc file, the module the message names, the Debian package it names
  while read -r hidden module package; do
    rm -rf "$TMP/pc-less" "$TMP/b"
    cp -a "$TMP/pc" "$TMP/pc-less"
    rm "$TMP/pc-less/$hidden.pc"
    if PKG_CONFIG_LIBDIR="$TMP/pc-less" PKG_CONFIG_PATH="" cmake -S "$SRC" -B "$TMP/b" -DZARN_BUILD_TESTS=OFF \
      >"$TMP/out.log" 2>&1; then
      fail "configuring without $hidden.pc succeeded"
    fi
    # CMake wraps its messages: compare with the line breaks taken out.
    tr -s ' \n' '  ' <"$TMP/out.log" >"$TMP/out.txt"
    has -F "Missing library: $module." "$TMP/out.txt" || { cat "$TMP/out.log" >&2; fail "$hidden.pc: $module not named"; }
    has -F "apt-get install $package" "$TMP/out.txt" || { cat "$TMP/out.log" >&2; fail "$hidden.pc: no $package"; }
    note "without $hidden.pc: $(grep -o "Missing library: $module\. [^.]*$package" "$TMP/out.txt")"
  done <<'CASES'
SDL2_mixer SDL2_mixer libsdl2-mixer-dev
fluidsynth fluidsynth libfluidsynth-dev
sdl2 sdl2 libsdl2-dev
xau xau libxau-dev
sndfile sndfile libsndfile1-dev
CASES
  note "PASS"
}

case "$MODE" in
  game-only) game_only ;;
  missing-library) missing_library ;;
  *) fail "unknown mode $MODE" ;;
esac
