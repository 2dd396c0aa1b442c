#!/usr/bin/env bash
# Every way out of the game ends it cleanly, and no lock keeps it from
# starting: exits.sh <scenario> <path to zarn> [folder]
#
# The exits run with sound (SDL's disk driver writing to a file of the
# scenario's own), and each comes once the audio device has closed itself
# after the last sound, which is where tearing the sound down used to crash.
# Each must end with status 0 (saved) or 3 (play lost), never a signal.
# See lib.sh for the helpers.
# shellcheck disable=SC2086,SC2317
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/lib.sh"

SCENARIO=${1:?usage: exits.sh <scenario> <zarn> [outdir]}
e2e_begin "$SCENARIO" "${2:?path to zarn}" "${3:-$PWD/e2e-out}"

MENU_EXIT="10350 6210 1560 510"
FOLDER=$XDG_CONFIG_HOME/zarn
LOCKFILE=$FOLDER/zarn.lock

# ---- Sound ----

# The sound device writes to a file while it is open; the game closes it
# once nothing has sounded for 2 s.
with_sound() {
  export SDL_AUDIODRIVER=disk
  export SDL_DISKAUDIOFILE=$PRIV/device.raw
}
device_open() { [ -n "$(find "/proc/$ZARN_PID/fd" -lname "$SDL_DISKAUDIOFILE" 2>/dev/null)" ]; }
device_closed() { kill -0 "$ZARN_PID" 2>/dev/null && ! device_open; }
# Waits for the device to close after the last sound, and for 3 s since it.
quiet_for_3s() {
  local since=$1
  wait_until 30 device_closed || fail "the sound device stayed open for 30 s"
  wait_until 10 seconds_since "$since" 3 || fail "no time passes"
  note "the sound device has closed itself"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_since() { [ $(($(now_ms) - $1)) -ge $(($2 * 1000)) ]; }

# ---- Play ----

# Clicks the window manager's close box of a window (right end of its title).
close_box() {
  local fx fy fw t
  read -r fx fy fw _ <<<"$(frame_of "$1")"
  t=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | awk '{ print $3 }')
  [ "${t:-0}" -gt 0 ] || fail "window $1 has no title bar"
  xdotool mousemove $((fx + fw - 10)) $((fy + t / 2)) click 1 || fail "click on the close box failed"
}

# The menu opens under the pointer.
menu_exit() {
  point_twips $MENU
  menu_shown() { shot menu; [ "$(differing_pct quiet menu "$(area 10155 4320 1815 2655)")" -gt 30 ]; }
  wait_until 5 menu_shown || fail "the menu did not open"
  click_twips $MENU_EXIT
}

# wait_status SECONDS ALLOWED...: zarn ends within SECONDS with one of the
# statuses allowed; a signal (status above 128) is a crash.
ended() { ! kill -0 "$ZARN_PID" 2>/dev/null; }
wait_status() {
  local secs=$1
  shift
  wait_until "$secs" ended || fail "zarn did not end within $secs s"
  wait "$ZARN_PID"
  STATUS=$?
  ZARN_PID=""
  [ "$STATUS" -le 128 ] || fail "zarn died of signal $((STATUS - 128)) (status $STATUS)"
  local ok
  for ok in "$@"; do
    [ "$STATUS" -eq "$ok" ] && {
      note "zarn ended with status $STATUS"
      return 0
    }
  done
  fail "zarn ended with status $STATUS, not $*"
}

# The settings folder made read-only, and writable again (root writes through
# file modes: a read-only mount stops it).
if [ "$(id -u)" -eq 0 ]; then
  lock_folder() {
    if ! mount --bind "$FOLDER" "$FOLDER" || ! mount -o remount,bind,ro "$FOLDER"; then
      fail "cannot mount the settings folder read-only as root"
    fi
  }
  unlock_folder() { if mountpoint -q "$FOLDER"; then umount "$FOLDER"; fi; }
else
  lock_folder() { chmod a-w "$FOLDER"; }
  unlock_folder() { [ -d "$FOLDER" ] && chmod u+w "$FOLDER"; }
fi
can_lock_folder() {
  [ "$(id -u)" -ne 0 ] && return 0
  mount --bind "$FOLDER" "$FOLDER" 2>/dev/null || return 1
  umount "$FOLDER"
}
trap 'unlock_folder 2>/dev/null; e2e_cleanup' EXIT

# Starts the game with sound, puts in credit and waits until it is quiet.
quiet_game() {
  with_sound
  start_x 1024x768
  start_wm
  start_zarn
  shot bar
  [ -e "$SDL_DISKAUDIOFILE" ] || fail "the sound device was not opened at start"
  insert_credit
  LAST_SOUND=$(now_ms)
}

credit_stored() { [ "$(p1 bank)" -gt 0 ] 2>/dev/null; }
# The exit's box: a save that fails, then the close box.
EXIT_BOX='^Slots_zarn$'
exit_box_open() {
  with_sound
  start_x 1024x768
  start_wm
  start_zarn
  shot bar
  can_lock_folder || {
    note "SKIPPED: root cannot mount here, and file modes do not stop root"
    exit 77
  }
  insert_credit
  wait_until 15 credit_stored || fail "the credit was not stored"
  BANK0=$(p1 bank)
  lock_folder
  # A second insert that cannot be saved.
  insert_credit
  close_box "$WID"
  BOX=$(wait_window "$EXIT_BOX" 15)
  shot box
  wait_until 5 active_is "$BOX" || fail "the exit's box did not get the focus"
  # The box stays open until the sound device has closed itself.
  quiet_for_3s "$(now_ms)"
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Plants a lock as one of the things a start may find.
plant_lock() {
  mkdir -p "$FOLDER"
  case $1 in
    empty) : >"$LOCKFILE" ;;
    garbage) head -c 4096 /dev/urandom >"$LOCKFILE" ;;
    deadpid)
      sh -c 'exit 0' &
      local pid=$!
      wait "$pid"
      printf '%s\nzarn\n%s\n' "$pid" "$(hostname)" >"$LOCKFILE"
      ;;
    otherhost) printf '4242\nzarn\nfar-away-box.example\n' >"$LOCKFILE" ;;
    folder) mkdir -p "$LOCKFILE/inside" ;;
  esac
}
# Starts zarn without waiting for its machine window.
launch_zarn() {
  "$ZARN" >>"$OUT/zarn.stdout" 2>>"$OUT/zarn.stderr" &
  ZARN_PID=$!
}
machine_window() { find_window '^Current Player       '; }

case $SCENARIO in

exit_sigterm)
  quiet_game
  quiet_for_3s "$LAST_SOUND"
  kill -TERM "$ZARN_PID"
  wait_status 10 0
  ;;

exit_closebox)
  quiet_game
  quiet_for_3s "$LAST_SOUND"
  close_box "$WID"
  wait_status 10 0
  ;;

exit_menu)
  quiet_game
  quiet_for_3s "$LAST_SOUND"
  shot quiet
  menu_exit
  wait_status 10 0
  ;;

exitbox_quit)
  exit_box_open
  key Escape
  wait_status 10 3
  unlock_folder
  [ "$(p1 bank)" = "$BANK0" ] || fail "the read-only record changed"
  grep -q 'could not be saved' "$OUT/zarn.stderr" || fail "nothing said on stderr about the lost play"
  ;;

exitbox_retry)
  exit_box_open
  # The folder can be written again: Retry saves and the game ends.
  unlock_folder
  key Return
  wait_status 10 0
  [ "$(p1 bank)" -gt "$BANK0" ] || fail "Retry did not store the second insert ($(p1 bank), before $BANK0)"
  ;;

exitbox_sigterm)
  exit_box_open
  kill -TERM "$ZARN_PID"
  wait_status 10 3
  unlock_folder
  lines=$(grep -c 'could not be saved' "$OUT/zarn.stderr")
  [ "$lines" -eq 1 ] || fail "$lines lines about the lost play on stderr, not one"
  ;;

lock_takeover)
  # What a power cut, a crash or a kill leaves: the game starts over it.
  start_x 1024x768
  start_wm
  for kind in empty garbage deadpid; do
    fresh_home
    FOLDER=$XDG_CONFIG_HOME/zarn
    LOCKFILE=$FOLDER/zarn.lock
    plant_lock "$kind"
    start_zarn
    note "started over a lock that is $kind"
    shot "over_$kind"
    insert_credit
    stop_zarn
    [ -n "$(p1 bank)" ] || fail "nothing stored after starting over a lock that is $kind"
  done
  ;;

lock_otherhost)
  # A lock from another computer: the player is asked. No ends the start and
  # leaves the settings folder alone; Yes plays here.
  start_x 1024x768
  start_wm
  plant_lock otherhost
  before=$(ls -A "$FOLDER")
  launch_zarn
  BOX=$(wait_window "$EXIT_BOX" 20)
  shot asked
  wait_until 5 active_is "$BOX" || fail "the question did not get the focus"
  key Escape
  wait_status 10 0
  [ -z "$(machine_window)" ] || fail "the machine showed after No"
  [ "$(ls -A "$FOLDER")" = "$before" ] || fail "No changed the settings folder: $(ls -A "$FOLDER")"
  grep -q 'far-away-box.example' "$LOCKFILE" || fail "No took the other computer's lock"
  launch_zarn
  BOX=$(wait_window "$EXIT_BOX" 20)
  wait_until 5 active_is "$BOX" || fail "the question did not get the focus"
  key alt+y
  WID=$(wait_window '^Current Player       ' 20)
  wait_until 20 screen_painted || fail "the machine was not painted within 20 s"
  wait_settled
  insert_credit
  stop_zarn
  [ -n "$(p1 bank)" ] || fail "nothing stored after Yes"
  ;;

lock_folder)
  # A folder where the lock goes cannot be taken over: a box says so and the
  # start ends with a status that is not 0.
  start_x 1024x768
  start_wm
  plant_lock folder
  launch_zarn
  BOX=$(wait_window "$EXIT_BOX" 20)
  shot explained
  [ -z "$(machine_window)" ] || fail "the machine showed over a lock it cannot have"
  wait_until 5 active_is "$BOX" || fail "the box did not get the focus"
  key Return
  wait_status 10 1
  grep -q 'is a folder' "$OUT/zarn.stderr" || fail "nothing said on stderr about the lock"
  [ -d "$LOCKFILE/inside" ] || fail "the folder was touched"
  ;;

*) fail "no scenario '$SCENARIO'" ;;
esac
pass
