#!/usr/bin/env bash
# The decided spin, end to end: decided.sh <scenario> <path to zarn> [folder]
#
#   readonly  with the settings folder made read-only, the first press of SPIN
#             takes no stake: the panel says why, the credit stays, and once
#             the folder is writable play goes on with nothing to catch up.
#   kill      SIGKILL 0.3 s after Space, while the reels turn: the next start
#             shows that spin and pays it once; games is up by one and the
#             stored credit adds up.
#
# The record of a spin, with its outcome, is stored before its reels turn.
# See lib.sh for the helpers.
# The controls' places are four words each (left top width height), passed on
# unquoted on purpose.
# shellcheck disable=SC2086
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/lib.sh"

SCENARIO=${1:?usage: decided.sh <scenario> <zarn> [outdir]}
e2e_begin "decided_$SCENARIO" "${2:?path to zarn}" "${3:-$PWD/e2e-out}"

case $SCENARIO in
readonly)
  start_x 1024x768
  start_wm
  # A first spin that wins free spins leaves SPIN to the series: the player
  # starts over with a fresh record.
  for attempt in 1 2 3; do
    start_zarn
    shot bar
    insert_credit
    spin_once click_spin
    plain_or_started_over "$attempt" stop_zarn && break
  done
  readonly_folder
  # The last spin's presentation comes to rest before the folder turns.
  wait_until 20 credit_still || fail "the credit meters did not come to rest"
  cp "$INI" "$OUT/before.ini"
  games0=$(p1 games)
  bank0=$(p1 bank)
  lock
  shot before.press
  # The first press after the folder turned: nothing has failed yet, so only
  # the store of this press's record finds out.
  click_spin
  wait_until 15 save_panel_shown || { unlock; fail "no message in the window after the first press"; }
  shot message
  wait_until 20 credit_still || { unlock; fail "the credit meters did not come to rest"; }
  shot after.press
  [ "$(differing before.press after.press "$(area $CREDIT_METERS)")" -eq 0 ] ||
    { unlock; fail "the first press after the folder turned read-only took a stake"; }
  cmp -s "$INI" "$OUT/before.ini" || { unlock; fail "the read-only record changed"; }
  unlock
  # Nothing was taken, so there is nothing to catch up: the panel goes at
  # the next retry and the record is as it was.
  wait_until 15 save_panel_gone || fail "the message stayed after the folder became writable"
  [ "$(p1 games)" = "$games0" ] || fail "games changed from $games0 to $(p1 games) over a refused press"
  [ "$(p1 bank)" = "$bank0" ] || fail "the credit changed from $bank0 to $(p1 bank) over a refused press"
  spin_once click_spin
  [ "$(p1 games)" -gt "$games0" ] || fail "play did not go on"
  BET_PRIZES=$(p1 betprizes)
  BET_PRIZES=${BET_PRIZES:-0}
  credit_adds_up
  stop_zarn
  ;;

kill)
  start_x 1024x768
  start_wm
  start_zarn
  shot bar
  insert_credit
  wait_until 10 changed p1 bank "" || fail "the credit was not stored"
  decided_stored() { [ "$(p1 spindecided)" = "-1" ]; }
  jackpot_stored() { [ "$(p1 jackpottime)" = "-1" ]; }
  killed=""
  for _ in 1 2 3; do
    wait_until 20 credit_still || fail "the credit meters did not come to rest"
    games0=$(p1 games)
    bank0=$(p1 bank)
    t0=$(date +%s%N)
    key space
    # The press stores its record before the reels turn; jackpot time, which
    # the press may open instead, is played out and the press repeated.
    wait_until 10 eval 'decided_stored || jackpot_stored' || fail "the press stored neither a spin nor jackpot time"
    if jackpot_stored; then
      note "jackpot time"
      wait_until 40 changed p1 jackpottime -1 || fail "jackpot time did not end"
      wait_until 10 eval '! bar_hidden' || fail "the button bar did not come back after jackpot time"
      BET_PRIZES=$(p1 betprizes)
      continue
    fi
    stored_ms=$((($(date +%s%N) - t0) / 1000000))
    # The kill comes 0.3 s after Space (or, on a slow machine, once the
    # record is stored, if that took longer).
    left=$((300 - ($(date +%s%N) - t0) / 1000000))
    [ "$left" -gt 0 ] && sleep "0.$(printf '%03d' "$left")"
    kill -0 "$ZARN_PID" 2>/dev/null || fail "zarn ended on its own"
    kill -KILL "$ZARN_PID"
    wait "$ZARN_PID" 2>/dev/null
    ZARN_PID=""
    killed=$((($(date +%s%N) - t0) / 1000000))
    break
  done
  [ -n "$killed" ] || fail "three presses in a row gave jackpot time"
  cp "$INI" "$OUT/killed.ini"
  note "record stored $stored_ms ms after Space, killed after $killed ms"
  # What the kill left: the spin decided and settled in the record,
  # its reels not yet shown.
  decided_stored || fail "the kill came after the spin was settled (spindecided $(p1 spindecided))"
  # The spin is counted once its reels are seen to stop.
  [ "$(p1 games)" -eq "$games0" ] || fail "games is $(p1 games) after the kill, not $games0"
  stops=$(p1 reelstop)
  win=$(p1 spinwin)
  bank1=$(p1 bank)
  feature1=$(p1 featurewin)
  note "decided: stops $stops, win ${win:-0}, credit $bank0 -> $bank1"
  credit_adds_up
  # The next start shows that spin and pays it once.
  start_zarn
  wait_until 20 eval '[ "$(p1 spindecided)" = "0" ]' || fail "the decided spin was not shown at the next start"
  shot resumed
  [ "$(p1 games)" -eq $((games0 + 1)) ] || fail "games is $(p1 games) after the restart, not $((games0 + 1))"
  [ "$(p1 spinwin)" = "$win" ] || fail "the restart shows a win of $(p1 spinwin), not the decided $win"
  if [ "$(p1 awardpending)" != "-1" ] && [ "$(p1 freespinmode)" != "-1" ]; then
    wait_until 20 credit_still || fail "the credit meters did not come to rest"
    [ "$(p1 bank)" = "$bank1" ] || fail "the credit is $(p1 bank) after the restart, not $bank1: the win was paid again or lost"
  else
    note "the spin won free spins (held ${feature1:-0}); the award goes on"
  fi
  credit_adds_up
  stop_zarn
  credit_adds_up
  ;;

*)
  fail "no scenario $SCENARIO"
  ;;
esac
pass
