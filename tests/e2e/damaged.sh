#!/usr/bin/env bash
# A settings file damaged or touched behind the game's back, scripted:
# damaged.sh <scenario> <path to zarn> [folder]
#
#   damaged_record  a megabyte of random bytes where the record should be: the
#                   game starts, tells the player once, keeps the damaged file
#                   beside the record, and plays on at this start and the next
#   touched_record  a touch, and a rewrite with the same bytes (what sync and
#                   backup tools do), between two spins: play goes on and the
#                   exit saves (status 0)
#
# See lib.sh for the helpers.
# shellcheck disable=SC2086,SC2119
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/lib.sh"

SCENARIO=${1:?usage: damaged.sh <scenario> <zarn> [outdir]}
e2e_begin "$SCENARIO" "${2:?path to zarn}" "${3:-$PWD/e2e-out}"

FOLDER=$XDG_CONFIG_HOME/zarn

copies() { find "$FOLDER" -maxdepth 1 -name 'marivelslot.ini.damaged-*' | wc -l; }
no_box() { window_gone '^Slots_zarn$'; }
box_focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$BOX" ]; }

case $SCENARIO in

damaged_record)
  start_x 1024x768
  start_wm
  # The first start: told once, the damaged file kept, and a spin stored. A
  # spin that wins free spins keeps the machine in its feature at the next
  # start, where no plain spin can be pressed: the player starts over.
  first_start() {
    mkdir -p "$FOLDER" || fail "cannot make $FOLDER"
    head -c 1048576 /dev/urandom >"$FOLDER/marivelslot.ini" || fail "cannot write the damaged file"
    cp "$FOLDER/marivelslot.ini" "$PRIV/damaged" || fail "cannot keep the damaged bytes"
    start_zarn
    BOX=$(wait_window '^Slots_zarn$' 20)
    shot told
    [ "$(copies)" -eq 1 ] || fail "$(copies) copies of the damaged file beside the record, not 1"
    COPY=$(find "$FOLDER" -maxdepth 1 -name 'marivelslot.ini.damaged-*')
    cmp -s "$COPY" "$PRIV/damaged" || fail "the copy $COPY is not the damaged file byte for byte"
    [[ $(basename "$COPY") =~ ^marivelslot\.ini\.damaged-[0-9]{8}-[0-9]{6}$ ]] || fail "the copy is named $(basename "$COPY")"
    note "told once; the damaged file is kept as $(basename "$COPY")"
    # Answered as a player does, once the box has the focus.
    wait_until 5 box_focused || fail "the box did not get the focus"
    key Return
    wait_gone '^Slots_zarn$' 10
    shot bar
    # Play goes on at once.
    insert_credit
    spin_once click_spin
    GAMES=$(p1 games)
    [ "${GAMES:-0}" -ge 1 ] || fail "no game stored"
    [ "$(wc -c <"$INI")" -lt 10000 ] || fail "the record still holds the damaged bytes ($(wc -c <"$INI") bytes)"
    stop_zarn
  }
  for attempt in 1 2 3; do
    first_start
    plain_or_started_over "$attempt" && break
  done
  # The next start plays on: no box, the same record, another spin stored.
  start_zarn
  no_box || fail "the player was told a second time"
  spin_once click_spin
  [ "$(p1 games)" -gt "$GAMES" ] || fail "games did not grow at the next start"
  no_box || fail "a box came up at the next start"
  [ "$(copies)" -eq 1 ] || fail "$(copies) copies of the damaged file after the next start, not 1"
  stop_zarn
  credit_adds_up
  ;;

touched_record)
  start_x 1024x768
  start_wm
  touched_round() {
    start_zarn
    shot bar
    insert_credit
    spin_once click_spin
    plain_or_started_over "$1" stop_zarn || return 1
    # A touch: only the file's time changes.
    touch "$INI" || fail "cannot touch the record"
    GAMES=$(p1 games)
    spin_once click_spin
    plain_or_started_over "$1" stop_zarn || return 1
    [ "$(p1 games)" -gt "$GAMES" ] || fail "games did not grow after a touch"
    # A sync tool's rewrite: the same bytes in a new file put in its place.
    cp -p "$INI" "$FOLDER/.sync.tmp" || fail "cannot copy the record"
    mv -f "$FOLDER/.sync.tmp" "$INI" || fail "cannot put the copy in the record's place"
    GAMES=$(p1 games)
    spin_once click_spin
    plain_or_started_over "$1" stop_zarn || return 1
    [ "$(p1 games)" -gt "$GAMES" ] || fail "games did not grow after a rewrite with the same content"
    no_box || fail "a box came up"
    # The exit saves: status 0, not 3.
    stop_zarn
    credit_adds_up
  }
  # A spin that wins free spins leaves the machine to its feature: the
  # player starts over with a fresh record.
  for attempt in 1 2 3; do
    touched_round "$attempt" && break
  done
  ;;

*)
  fail "no scenario $SCENARIO"
  ;;
esac
pass
