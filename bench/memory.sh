#!/usr/bin/env bash
# Resident memory of the real game through a session, driven like the
# end-to-end scenarios (its own Xvfb at 1920x1080, openbox, private HOME,
# xdotool only), with sound on through SDL's dummy driver:
#
#   bench/memory.sh [path to zarn] [folder for screenshots and logs]
#
# For each moment it prints the largest resident size seen while it lasted
# (sampled every 0.2 s) and the process's peak so far (VmHWM), in MiB: start,
# 50 paid spins, a free-spin series with its music, jackpot time, the gamble,
# the History window, full screen. Minutes: not a test.
# shellcheck disable=SC2086
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/../tests/e2e/lib.sh"
e2e_begin memory "${1:-build/app/zarn}" "${2:-$PWD/bench-out}"

kib() { awk -v k="$1" '/^'"$1"':/ { print $2 }' "/proc/$ZARN_PID/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# sample NAME SECONDS: the largest VmRSS over that time, and VmHWM.
sample() {
  local most=0 now i
  for i in $(seq 1 $(($2 * 5))); do
    now=$(kib VmRSS)
    [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
    sleep 0.2
  done
  printf '%-34s %8s MiB   peak so far %8s MiB\n' "$1" "$(mib "$most")" "$(mib "$(kib VmHWM)")"
}
# set_p1 KEY VALUE in [player1] of the player file (the game is not running).
set_p1() {
  awk -v key="$1" -v val="$2" '
    /^\[/ { if (insec && !done) { print key "=" val; done = 1 } insec = ($0 == "[player1]") }
    insec && index($0, key "=") == 1 { print key "=" val; done = 1; next }
    { print }
    END { if (!done) { if (!insec) print "[player1]"; print key "=" val } }
  ' "$INI" >"$INI.new" && mv "$INI.new" "$INI"
}
press() {
  kill -0 "$ZARN_PID" 2>/dev/null || fail "zarn is gone"
  key space
}
# A series won on the way waits on its offer: Accept (where the offer shows;
# over the reels otherwise, where a click does nothing).
series_over() {
  click_twips 1845 4000 1290 600
  [ "$(p1 freespinmode)" != -1 ]
}

start_x 1920x1080
start_wm
export SDL_AUDIODRIVER=dummy
start_zarn
# The bar's look, which press_spin compares with after a jackpot time.
shot bar
sample "start" 5

click_twips $INSERT_CREDIT
sleep 0.5
for n in $(seq 1 50); do
  press_spin press
  [ "$OUTCOME" = none ] && fail "spin $n: the press was not answered"
  # A series won on the way runs by itself; wait for it to end.
  if [ "$OUTCOME" = freespins ]; then
    wait_until 300 series_over || true
  fi
  [ "$(p1 bank)" -lt 2500 ] && click_twips $INSERT_CREDIT
done
sample "after 50 paid spins" 2
stop_zarn

# A series in progress is resumed at start: its music plays.
set_p1 freespinmode -1
set_p1 freespinsawarded 30
set_p1 freespinsplayed 0
set_p1 multiplier 2
set_p1 awardpending 0
start_zarn
sample "free-spin series with music" 20
stop_zarn
no_series() { set_p1 freespinmode 0; set_p1 freespinsawarded 0; set_p1 freespinsplayed 0; set_p1 awardpending 0; }
no_series

# Jackpot time not yet decided runs again at start.
set_p1 jackpottime -1
set_p1 jackpotcell 0
start_zarn
sample "jackpot time" 12
stop_zarn
no_series

start_zarn
click_twips $INSERT_CREDIT
for n in $(seq 1 20); do
  press_spin press
  [ "$OUTCOME" = spin ] && [ "$(p1 spinwin)" -gt 0 ] && break
  [ "$OUTCOME" = freespins ] && { wait_until 300 series_over || true; }
done
sleep 1
shot won
click_twips $GAMBLE
sleep 0.5
shot gamble
[ "$(differing_pct won gamble "$(area $GAMBLE_PANEL)")" -gt 30 ] || fail "the gamble panel did not open"
sample "gamble" 4
stop_zarn

start_zarn
key h
wait_window '^Game History$' >/dev/null
sample "History window" 4
key Escape
stop_zarn

set_p1 sizescreen 800
start_zarn
sample "full screen 1920x1080" 5
stop_zarn
pass
