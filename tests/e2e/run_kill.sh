#!/usr/bin/env bash
# Kill test of the real game on a private X server:
#   run_kill.sh <path to zarn> [folder for logs] [rounds]
#
# Starts zarn with private HOME/XDG folders and a record with credit, turns
# autoplay on with xdotool and ends the program with SIGKILL at a random moment,
# several times in a row. After each kill the record the next start reads must
# add up:
#   bank + featurewin = amountinvested - wager + total + jackpotbank + betprizes - gamblelost
# and games never goes backwards. Each restart answers what it may resume
# (Accept on an award offer, Take Win) before turning autoplay on again. A last
# start ends with SIGTERM and its record is checked the same way.
# Needs Xvfb and xdotool (see lib.sh). ZARN_KILL_SEED repeats a run.
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/lib.sh"

e2e_begin kill "${1:?usage: run_kill.sh <zarn> [outdir] [rounds]}" "${2:-$PWD/kill-out}"
ROUNDS=${3:-4}
SEED=${ZARN_KILL_SEED:-$$}
RANDOM=$SEED

# Controls in window pixels (the window sits at 0,0; no window manager).
ACCEPT="166 287"     # btnaccept of the award offer (over the reels otherwise)
TAKEWIN="440 545"    # Take Win; where it is hidden, the spin button under it
AUTOPLAY="670 543"   # AUTO ON/OFF

start_x 1024x768

# A player with credit, the fastest reels, the autoplay notice already seen.
mkdir -p "$XDG_CONFIG_HOME/zarn"
cat >"$INI" <<'INI'
[notice]
autoplay=-1

[player1]
currentplayer=Kim
bank=1000000
amountinvested=1000000
machinepay=2
reelspeed=10
soundonoff=0
INI

value() { # key: the value in [player1], 0 when missing
  local v
  v=$(p1 "$1")
  echo "${v:-0}"
}

LASTGAMES=0
check() { # what: the stored record adds up and games did not go back
  local bank featurewin right games
  bank=$(value bank)
  featurewin=$(value featurewin)
  right=$(($(value amountinvested) - $(value wager) + $(value total) + $(value jackpotbank) + $(value betprizes) - $(value gamblelost)))
  games=$(value games)
  [ $((bank + featurewin)) -eq "$right" ] ||
    fail "$1 (seed $SEED): bank $bank + featurewin $featurewin is not $right"
  [ "$games" -ge "$LASTGAMES" ] || fail "$1 (seed $SEED): games went back from $LASTGAMES to $games"
  LASTGAMES=$games
  note "$1: bank $bank, featurewin $featurewin, games $games, free spins $(value freespinsplayed)/$(value freespinsawarded), jackpot cell $(value jackpotcell), gamble stake $(value gamblestake)"
}

# Starts the game without waiting for the reels to rest (a resumed series
# spins on), answers what it may resume and turns autoplay on.
start() {
  "$ZARN" >/dev/null 2>>"$OUT/zarn.stderr" &
  ZARN_PID=$!
  WID=$(wait_window '^Current Player       ' 20)
  [ -n "$WID" ] || fail "no visible machine window within 20 s"
  sleep 1  # start-up done and what was in progress resumed
  # shellcheck disable=SC2086
  {
    xdotool mousemove --sync $ACCEPT click 1
    sleep 0.3
    xdotool mousemove --sync $TAKEWIN click 1
    sleep 0.3
    xdotool mousemove --sync $AUTOPLAY click 1
  } >/dev/null 2>&1
}

note "seed $SEED, $ROUNDS kills, display $DISPLAY"
check "seeded"
for round in $(seq 1 "$ROUNDS"); do
  start
  ms=$((1500 + RANDOM % 4500))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
  kill -0 "$ZARN_PID" 2>/dev/null || fail "zarn ended on its own in round $round"
  kill -KILL "$ZARN_PID"
  wait "$ZARN_PID" 2>/dev/null
  ZARN_PID=""
  check "killed after ${ms} ms (round $round)"
done

# A last start resumes what the last kill left, then ends normally.
start
sleep 2
# On a busy machine autoplay may not have played a game yet in any round.
wait_until 30 eval '[ "$(value games)" -gt 0 ]' || fail "no game was played"
stop_zarn
check "ended with SIGTERM"
[ "$LASTGAMES" -gt 0 ] || fail "no game was played"
pass
