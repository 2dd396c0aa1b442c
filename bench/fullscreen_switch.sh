#!/usr/bin/env bash
# How long going full screen takes, from the click on "Large Size" to the
# first frame drawn at the new size; prints figures, passes nothing.
#   bench/fullscreen_switch.sh <path to zarn> [WxH ...]   (default 3840x2160 1366x768)
# Each size runs on its own Xvfb under openbox (see tests/e2e/lib.sh). Two
# figures: the program's own (the switch begun to the first frame painted,
# from its debug log) and the screen's (the click to a screenshot showing the
# machine letterboxed; screenshots at large sizes add their own time).
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/../tests/e2e/lib.sh"
ZARN_BIN=${1:?usage: fullscreen_switch.sh <zarn> [WxH ...]}
shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(3840x2160 1366x768)
export QT_LOGGING_RULES="zarn.window.debug=true"

e2e_begin fullscreen_switch "$ZARN_BIN" "${TMPDIR:-/tmp}/zarn-bench"
OPT_LARGE="6450 1255 1900 300"
for size in "${SIZES[@]}"; do
  start_x "$size"
  start_wm
  start_zarn
  click_twips 9200 6975 1200 690
  DLG=$(wait_window '^Zarn Options$')
  wait_until 5 active_is "$DLG" 2>/dev/null || true
  t0=$(date +%s%N)
  click_in "$DLG" $OPT_LARGE
  z=$(awk -v w="$SCREEN_W" -v h="$SCREEN_H" 'BEGIN { z = w / 800; if (h / 600 < z) z = h / 600; print z }')
  mw=$(awk -v z="$z" 'BEGIN { printf "%d\n", 12000 * z / 15 + 0.5 }')
  ox=$(((SCREEN_W - mw) / 2))
  drawn() {
    shot switch
    [ "$(brightness switch "$((ox > 4 ? ox - 4 : 1))x$((SCREEN_H / 2))+0+0")" -le 2 ] &&
      [ "$(brightness switch "$((mw / 2))x$((SCREEN_H / 2))+$((ox + mw / 4))+$((SCREEN_H / 4))")" -ge 40 ]
  }
  wait_until 20 drawn || fail "no letterboxed machine within 20 s at $size"
  t1=$(date +%s%N)
  own=$(grep -o 'full screen drawn after [0-9]* ms' "$OUT/zarn.stderr" | tail -n 1 | awk '{ print $5 }')
  echo "full screen at $size: ${own:-?} ms in the program, $(((t1 - t0) / 1000000)) ms click to screenshot"
  stop_zarn
  kill -TERM "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  WM_PID=""
  kill -TERM "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  : >"$OUT/zarn.stderr"
done
