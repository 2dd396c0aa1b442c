#!/usr/bin/env bash
# A player's session, scripted: scenarios.sh <scenario> <path to zarn> [folder]
#
# Each scenario starts the real game on its own X server under openbox (or
# with no window manager where that is the point), plays it with xdotool only
# and checks the screen and what was stored. See lib.sh for the helpers.
# The controls' places are four words each (left top width height), passed on
# unquoted on purpose.
# shellcheck disable=SC2086
set -uo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR
source "$HERE/lib.sh"

SCENARIO=${1:?usage: scenarios.sh <scenario> <zarn> [outdir]}
e2e_begin "$SCENARIO" "${2:?path to zarn}" "${3:-$PWD/e2e-out}"

# ---- Pieces of play ----

# The game on a fresh player's folders, with the bar's look kept for later.
begin_play() {
  start_zarn
  shot bar
}

# A D-Bus session of the scenario's own with the accessibility bus on it
# (both end with the run), and the game told to speak on it; a11y reads the
# tree through access.py. Needs PY and LAUNCHER.
accessibility_bus() {
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$OUT/session.address" 4>"$OUT/session.pid" ||
    fail "no D-Bus session"
  track_pid "$(cat "$OUT/session.pid")"
  SESSION_ADDRESS=$(head -n 1 "$OUT/session.address")
  export DBUS_SESSION_BUS_ADDRESS=$SESSION_ADDRESS
  start_helper "$OUT/atspi.log" "$LAUNCHER" --launch-immediately
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_LOGGING_RULES="zarn.announce.debug=true"
  # Qt's accessibility bridge copies each key event while it asks the bus's
  # keyboard listeners about it, and frees the copy when their answer comes.
  # A key still waiting for its answer when the game ends stays allocated, and
  # the bridge, inside libQt6Gui, has no symbols to name it by: in a sanitized
  # run the game's leak check allows that library, here and nowhere else.
  if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
    { cat "${BASH_REMATCH[1]}"; printf 'leak:libQt6Gui.so\n'; } >"$OUT/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[0]}/suppressions=$OUT/lsan.supp}
  fi
  a11y() { "$PY" "$HERE/access.py" "$@" 2>>"$OUT/access.log"; }
}

space_key() { key space; }
stored_bank_is() { [ "$(p1 bank)" = "$1" ]; }

options_open() {
  DLG=$(press_for_window '^Zarn Options$' click_twips $OPTIONS)
  # The window manager gives it the focus.
  wait_until 5 active_is "$DLG" || fail "the options window did not get the focus"
}
# Without a window manager nothing hands out the focus: the click is enough.
options_open_nowm() {
  click_twips $OPTIONS
  DLG=$(wait_window '^Zarn Options$')
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The options window has gone and the machine plays again: credit goes in,
# a spin is stored, and the credit adds up after SIGTERM.
machine_plays_again() {
  wait_gone '^Zarn Options$' 5
  insert_credit
  local games0
  games0=$(p1 games)
  shot spin.before
  spin_once click_spin
  shot spin.after
  [ "$(differing spin.before spin.after "$(area $REELS)")" -gt 1000 ] || fail "the reels did not change on screen"
  [ "$(p1 games)" -gt "${games0:-0}" ] || fail "games did not grow"
}

# ---- One machine per player ----

# Starts a second copy; it must end on its own with status 0 and say so on
# stderr, and the first must still run, in front. (It takes well under a
# second on an idle machine: the note gives its time, which a busy machine
# stretches many times.)
second_start() {
  local t0 rc
  t0=$(date +%s%N)
  timeout $((10 * PATIENCE)) "$ZARN" >"$OUT/second.stdout" 2>"$OUT/second.stderr"
  rc=$?
  local ms=$((($(date +%s%N) - t0) / 1000000))
  [ "$rc" -ne 124 ] || fail "the second copy ($1) did not end within $((10 * PATIENCE)) s"
  [ "$rc" -eq 0 ] || fail "the second copy ($1) exited with status $rc: $(cat "$OUT/second.stderr")"
  grep -q 'already running' "$OUT/second.stderr" || fail "the second copy ($1) said nothing on stderr"
  kill -0 "$ZARN_PID" 2>/dev/null || fail "the first copy ended when the second started ($1)"
  wait_until 5 shown_in_front || fail "the machine was not brought to the front ($1)"
  note "second copy ($1) ended in $ms ms"
}
minimised() { net_wm_state "$WID" | grep -q _NET_WM_STATE_HIDDEN; }
# In front: the machine is the active window, or a box of its own over it
# (a free-spin series may be waiting on the offer's reminder).
shown_in_front() { ! minimised && { active_is "$WID" || active_box_of "$WID"; }; }
active_box_of() {
  local a
  a=$(xdotool getactivewindow 2>/dev/null) || return 1
  xprop -id "$a" WM_TRANSIENT_FOR 2>/dev/null | grep -qi "$(printf '0x%x' "$1")\$"
}
series_played() { [ "$(p1 freespinsplayed)" -ge 1 ]; }

# Clicks the window manager's close box of a window (right end of its title).
click_close_box() {
  local fx fy fw fh t
  read -r fx fy fw fh <<<"$(frame_of "$1")"
  t=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',' | awk '{ print $3 }')
  [ "${t:-0}" -gt 0 ] || fail "window $1 has no title bar"
  xdotool mousemove $((fx + fw - 10)) $((fy + t / 2)) click 1 || fail "click on the close box failed"
}

# The machine window is a real full-screen window: the state is set, it
# covers the screen exactly, and the machine is scaled and letterboxed (black
# bars left and right of it, 240 pixels each at 1920 x 1080).
fullscreen_shown() {
  wait_until 5 is_fullscreen || fail "no _NET_WM_STATE_FULLSCREEN: $(net_wm_state "$WID")"
  wait_until 5 covers_screen || fail "the window does not cover the screen: $(frame_of "$WID")"
  wait_until 5 letterboxed || fail "the bars beside the machine are not black ($LEFT, $RIGHT) or the machine is not drawn between them ($MACHINE)"
  note "full screen: $(frame_of "$WID"), brightness of the bars $LEFT/$RIGHT, of the machine $MACHINE"
}
letterboxed() {
  shot fullscreen
  LEFT=$(brightness fullscreen 236x1080+0+0)
  RIGHT=$(brightness fullscreen 236x1080+1684+0)
  MACHINE=$(brightness fullscreen 1440x1080+240+0)
  [ "$LEFT" -le 2 ] && [ "$RIGHT" -le 2 ] && [ "$MACHINE" -ge 40 ]
}
is_fullscreen() { net_wm_state "$WID" | grep -q _NET_WM_STATE_FULLSCREEN; }
covers_screen() { [ "$(frame_of "$WID")" = "0 0 $SCREEN_W $SCREEN_H" ]; }

# The normal window: an 800 x 600 client area, framed when a window manager
# runs, the frame (or the window) at the top-left corner.
normal_shown() {
  wait_until 5 not_fullscreen || fail "still _NET_WM_STATE_FULLSCREEN"
  wait_until 5 client_is_800x600 || fail "the client area is not 800 x 600: $(xwininfo -id "$WID" | grep -E 'Width|Height' | tr -s ' ')"
  local fx fy fw fh
  at_place() {
    read -r fx fy fw fh <<<"$(frame_of "$WID")"
    [ "$fx $fy" = "${NORMAL_AT:-0 0}" ]
  }
  wait_until 5 at_place || fail "the window is at $fx,$fy, not at ${NORMAL_AT:-0 0}"
  if [ "${1:-}" != nowm ]; then
    [ "$fw" -gt 800 ] && [ "$fh" -gt 600 ] || fail "the window has no frame ($fw x $fh)"
  fi
  note "normal size: frame $fx $fy $fw $fh"
}
not_fullscreen() { ! is_fullscreen; }
client_is_800x600() { xwininfo -id "$WID" | grep -q 'Width: 800' && xwininfo -id "$WID" | grep -q 'Height: 600'; }

# What the result picture at the foot of the gamble panel says: RESULT is
# win (red) or lose (grey) once the picture rests there.
bet_decided() {
  shot bet
  local where r g b
  where=$(area $GAMBLE_RESULT)
  [ "$(differing_pct gamble bet "$where")" -gt 60 ] || return 1
  read -r r g b <<<"$(convert "$OUT/bet.png[$where]" -resize 1x1! -format '%[fx:int(r*255)] %[fx:int(g*255)] %[fx:int(b*255)]' info:)"
  if [ "$r" -gt $((g + 50)) ] && [ "$r" -gt $((b + 50)) ]; then
    RESULT=win
  elif [ "$b" -gt 70 ] && [ $((r - b)) -lt 40 ] && [ $((b - r)) -lt 40 ]; then
    RESULT=lose
  else
    return 1
  fi
  cp "$OUT/bet.png" "$OUT/$RESULT.png"
}


# ---- Full screen at other sizes ----

# The machine's place in full screen on the screen in use: ZOOM, ORIGIN_X,
# ORIGIN_Y and MACHINE (its area, WxH+X+Y).
letterbox_geometry() {
  ZOOM=$(awk -v w="$SCREEN_W" -v h="$SCREEN_H" 'BEGIN { z = w / 800; if (h / 600 < z) z = h / 600; print z }')
  local mw mh
  mw=$(awk -v z="$ZOOM" 'BEGIN { printf "%d\n", 12000 * z / 15 + 0.5 }')
  mh=$(awk -v z="$ZOOM" 'BEGIN { printf "%d\n", 9000 * z / 15 + 0.5 }')
  ORIGIN_X=$(((SCREEN_W - mw) / 2))
  ORIGIN_Y=$(((SCREEN_H - mh) / 2))
  DLG_ZOOM=$ZOOM
  MACHINE="${mw}x${mh}+${ORIGIN_X}+${ORIGIN_Y}"
}
# The box around everything drawn on the black screen, WxH+X+Y.
drawn_box() { convert "$OUT/$1.png" -bordercolor black -border 1 -fuzz 3% -format '%@' info: 2>/dev/null | awk -F'[x+]' '{ printf "%dx%d+%d+%d\n", $1, $2, $3 - 1, $4 - 1 }'; }
# What shows lies exactly on the machine's letterboxed area: nothing on the
# bars, and the machine's own edges drawn.
in_letterbox() {
  shot "$1"
  BOX=$(drawn_box "$1")
  [ "$BOX" = "$MACHINE" ]
}
expect_in_letterbox() {
  wait_until 5 in_letterbox "$1" || fail "$1: drawn over $BOX, not over the machine's $MACHINE"
  note "$1 drawn over $BOX"
}
# A window lies inside the machine's area.
window_inside_machine() {
  local x y w h mw mh
  read -r x y w h <<<"$(frame_of "$1")"
  mw=${MACHINE%%x*}
  mh=${MACHINE#*x}
  mh=${mh%%+*}
  [ "$x" -ge "$ORIGIN_X" ] && [ "$y" -ge "$ORIGIN_Y" ] && [ $((x + w)) -le $((ORIGIN_X + mw)) ] &&
    [ $((y + h)) -le $((ORIGIN_Y + mh)) ] || fail "window $1 at $x,$y ${w}x$h is not inside the machine's $MACHINE"
}

# ---- Scenarios ----

case $SCENARIO in

options_escape)
  start_x 1024x768
  start_wm
  begin_play
  options_open
  # It opens at 930, 1305 twips from the machine's corner, without minimise
  # or maximise.
  read -r mx my _ _ <<<"$(frame_of "$WID")"
  read -r dx dy _ _ <<<"$(frame_of "$DLG")"
  [ "$((dx - mx)) $((dy - my))" = "62 87" ] || fail "options window at $((dx - mx)),$((dy - my)) from the machine, not 62,87"
  xprop -id "$DLG" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "the options window can be maximised"
  shot options
  key Escape
  machine_plays_again
  shot end
  stop_zarn
  [ "$(p1 amountinvested)" = "5000" ] || fail "amountinvested is '$(p1 amountinvested)', not 5000"
  credit_adds_up
  ;;

options_closebox)
  start_x 1024x768
  start_wm
  begin_play
  # Alt+F4 first, then the close box.
  options_open
  # A key the window manager takes in the moment it hands the focus over
  # closes nothing; a player presses it again.
  for try in 1 2 3; do
    key alt+F4
    wait_until 3 window_gone '^Zarn Options$' && break
    [ "$try" -lt 3 ] || fail "Alt+F4 did not close the options window"
    note "Alt+F4 closed nothing; pressing again"
  done
  insert_credit
  options_open
  shot options
  click_close_box "$DLG"
  machine_plays_again
  # The machine's own close box ends the program, which saves on the way out.
  click_close_box "$WID"
  wait_exit 10
  [ "$(p1 amountinvested)" = "10000" ] || fail "amountinvested is '$(p1 amountinvested)', not 10000"
  credit_adds_up
  ;;

keys)
  start_x 1024x768
  start_wm
  begin_play
  insert_credit
  for k in shift alt ctrl Left a Return; do
    key "$k"
    sleep 0.15 # the next 50 ms tick
    spin_once space_key
    note "$k, then space: $OUTCOME"
    if [ "$OUTCOME" = freespins ]; then
      # The feature runs on by itself: the rest is played by a new player.
      stop_zarn
      credit_adds_up
      fresh_home
      begin_play
      insert_credit
    fi
    sleep 0.15
  done
  # A modifier pressed together with space is no key press either.
  spin_once key shift+space
  stop_zarn
  credit_adds_up
  ;;

fullscreen)
  start_x 1920x1080
  start_wm
  begin_play
  # The player has moved the window: it comes back there from full screen.
  wmctrl -i -r "$WID" -e 0,60,40,-1,-1 || fail "wmctrl could not move the window"
  moved() { [ "$(frame_of "$WID" | cut -d' ' -f1-2)" = "60 40" ]; }
  wait_until 5 moved || fail "the window manager did not move the window: $(frame_of "$WID")"
  options_open
  click_in "$DLG" $OPT_LARGE
  wait_gone '^Zarn Options$' 5
  fullscreen_shown
  shot large
  ZOOM=1.8 ORIGIN_X=240 ORIGIN_Y=0 DLG_ZOOM=1.8
  options_open
  click_in "$DLG" $OPT_ORIGONAL
  wait_gone '^Zarn Options$' 5
  ZOOM=1 ORIGIN_X=0 DLG_ZOOM=1
  NORMAL_AT="60 40" normal_shown
  shot normal
  stop_zarn
  [ "$(p1 sizescreen)" = "600" ] || fail "sizescreen is '$(p1 sizescreen)', not 600"
  # Stored as 800: full screen from the start, under openbox and without a
  # window manager.
  sed -i 's/^sizescreen=.*/sizescreen=800/' "$INI"
  start_zarn
  fullscreen_shown
  shot start.large
  stop_zarn
  kill -TERM "$WM_PID" && wait "$WM_PID" 2>/dev/null
  WM_PID=""
  start_zarn
  fullscreen_shown
  shot start.large.nowm
  ZOOM=1.8 ORIGIN_X=240 DLG_ZOOM=1.8
  options_open_nowm
  click_in "$DLG" $OPT_ORIGONAL
  wait_gone '^Zarn Options$' 5
  ZOOM=1 ORIGIN_X=0 DLG_ZOOM=1
  normal_shown nowm
  stop_zarn
  [ "$(p1 sizescreen)" = "600" ] || fail "sizescreen is '$(p1 sizescreen)', not 600"
  ;;

wm_fullscreen)
  # The window manager's own full-screen switch (as a desktop's key for it
  # would ask): the machine follows it letterboxed, and the stored screen size
  # follows the machine. A resize of the framed window is refused.
  start_x 1920x1080
  start_wm
  begin_play
  wmctrl -i -r "$WID" -b add,fullscreen || fail "wmctrl could not ask for full screen"
  fullscreen_shown
  stored_size() { [ "$(p1 sizescreen)" = "$1" ]; }
  wait_until 5 stored_size 800 || fail "sizescreen is '$(p1 sizescreen)' in full screen, not 800"
  wmctrl -i -r "$WID" -b remove,fullscreen || fail "wmctrl could not leave full screen"
  normal_shown
  wait_until 5 stored_size 600 || fail "sizescreen is '$(p1 sizescreen)' after full screen, not 600"
  xdotool windowsize "$WID" 500 300 || fail "xdotool windowsize failed"
  sleep 1
  client_is_800x600 || fail "the window took a resize: $(xwininfo -id "$WID" | grep -E 'Width|Height' | tr -s ' ')"
  shot normal
  stop_zarn
  [ "$(p1 sizescreen)" = "600" ] || fail "sizescreen is '$(p1 sizescreen)' at exit, not 600"
  ;;

history)
  start_x 1024x768
  start_wm
  begin_play
  insert_credit
  spin_once click_spin
  if [ "$OUTCOME" = freespins ]; then
    # The series runs on by itself: a new player plays a plain game.
    stop_zarn
    fresh_home
    begin_play
    insert_credit
    spin_once click_spin
  fi
  # H on the machine opens the history; Escape closes it.
  wait_until 20 machine_ready || fail "the machine did not come to rest after the spin ($(rest_report))"
  HWIN=$(press_for_window '^Game History$' key h)
  shot history
  [ "$(brightness history "$(area 1000 722 9000 5644)")" -lt 90 ] || fail "the History window does not cover the machine"
  key Escape
  wait_gone '^Game History$' 5
  # The same from the options window's button.
  options_open
  click_in "$DLG" $OPT_HISTORY
  HWIN=$(wait_window '^Game History$')
  shot history.options
  key Escape
  wait_gone '^Game History$' 5
  wait_until 5 active_is "$DLG" || fail "the options window did not get the focus back"
  key Escape
  machine_plays_again
  stop_zarn
  # QSettings quotes a text with commas.
  grep -Eq '^history1="?g1,' "$INI" || fail "no game stored in history1"
  grep -Eq '^history2="?g1,' "$INI" || fail "no second game stored in history2"
  [ -n "$(p1 creditchart)" ] || fail "no credit chart stored"
  credit_adds_up
  ;;

menu)
  start_x 1024x768
  start_wm
  begin_play
  reels_left="$(area 1000 722 9000 5644)"
  # The reels are painted before the picture to compare with is taken (a
  # slow start shows a black window that is just as still).
  reels_painted() { shot before; [ "$(brightness before "$reels_left")" -gt 60 ]; }
  wait_until 20 reels_painted || fail "the reels were not painted within 20 s"
  # Pay table.
  point_twips $MENU
  click_twips $MENU_PAYTABLE
  # Polled, not waited for a fixed time: a slow machine (or a sanitized
  # build) paints later.
  paytable_shown() { shot paytable; [ "$(differing_pct before paytable "$reels_left")" -gt 30 ]; }
  wait_until 5 paytable_shown || fail "the pay table did not cover the reels"
  wait_until 5 bar_hidden || fail "the button bar stayed under the pay table"
  click_twips $EXIT_PAYS
  reels_back() { shot paysclosed; [ "$(differing_pct before paysclosed "$reels_left")" -lt 3 ]; }
  wait_until 5 reels_back || fail "the reels did not come back after Exit Pays"
  wait_until 5 bar_shown || fail "the button bar did not come back after Exit Pays"
  # Paylines view.
  point_twips $MENU
  click_twips $MENU_PAYLINES
  wait_until 5 bar_hidden || fail "the paylines view left the button bar"
  shot paylines
  click_twips $RETURN_TO_GAME
  wait_until 5 bar_shown || fail "the button bar did not come back after RETURN TO GAME"
  shot returned
  # About window: OK closes it and the machine plays again.
  point_twips $MENU
  click_twips $MENU_ABOUT
  ABOUT=$(wait_window '^About slots_zarn$')
  shot about
  wait_until 5 active_is "$ABOUT" || fail "the about window did not get the focus"
  key Return
  wait_gone '^About slots_zarn$' 5
  insert_credit
  stop_zarn
  credit_adds_up
  ;;

gamble)
  # A player whose record keeps every win (payout 1: no win is drawn again)
  # and spins at the fastest reel speed, so that a win comes within a few
  # spins: at the default payout a dry run of 40 spins is a few per cent.
  winning_player() {
    mkdir -p "$XDG_CONFIG_HOME/zarn"
    printf '[player1]\nmachinepay=1\nreelspeed=10\n' >"$INI"
  }
  start_x 1024x768
  start_wm
  winning_player
  begin_play
  insert_credit
  stake=0
  for n in $(seq 1 40); do
    total0=$(p1 total)
    spin_once click_spin
    if [ "$OUTCOME" = freespins ]; then
      stop_zarn
      credit_adds_up
      fresh_home
      winning_player
      begin_play
      insert_credit
      continue
    fi
    stake=$(($(p1 total) - total0))
    [ "$stake" -gt 0 ] && break
  done
  [ "$stake" -gt 0 ] || fail "no win in 40 spins"
  note "won $stake after $n spins"
  # Gambled once the win has been counted, as a player sees it.
  wait_until 20 machine_ready || fail "the machine did not come to rest after the win ($(rest_report))"
  shot won
  click_twips $GAMBLE
  gamble_open() { shot gamble; [ "$(differing_pct won gamble "$(area $GAMBLE_PANEL)")" -gt 30 ]; }
  wait_until 5 gamble_open || fail "the gamble panel did not open"
  total1=$(p1 total)
  click_twips $GAMBLE_RED
  # The card is revealed and WIN (red) or LOSE (grey) slides down the panel
  # to its place; a lost bet then closes the panel after a pause.
  wait_until 10 bet_decided || fail "no WIN or LOSE shown within 10 s of the bet"
  # Gone: its place looks as before GAMBLE, or its blue glass has left it
  # (the win's scatter animation, stopped by GAMBLE, may have shown another
  # frame in the shot before it).
  panel_gone() {
    shot panel
    local where
    where=$(area $GAMBLE_PANEL)
    [ "$(differing_pct won panel "$where")" -lt 30 ] || [ "$(glass_pct panel "$where")" -lt 25 ]
  }
  panel_report() {
    local where
    where=$(area $GAMBLE_PANEL)
    echo "its place $(differing_pct won panel "$where")% unlike before GAMBLE, $(glass_pct panel "$where")% blue glass"
  }
  lost=0
  if [ "$RESULT" = lose ]; then
    lost=$stake
    note "red lost"
    wait_until 10 panel_gone || fail "the gamble panel stayed open after a lost bet ($(panel_report))"
    shot lost
  else
    note "red won"
    click_twips $GAMBLE_TAKEWIN
    wait_until 5 panel_gone || fail "TAKE WIN did not close the gamble panel ($(panel_report))"
    shot taken
  fi
  sleep 0.3
  stop_zarn
  if [ "$lost" -eq 0 ]; then
    # The gain over the stake counts as won.
    [ "$(p1 total)" -eq $((total1 + stake)) ] || fail "total is $(p1 total), not $total1 + $stake after a won colour bet"
  else
    [ "$(p1 total)" -eq "$total1" ] || fail "total changed from $total1 to $(p1 total) with a lost bet"
  fi
  credit_adds_up "$lost"
  ;;

single)
  # One machine per player: a second start while the first is idle (and
  # minimised), spinning or in a free-spin series shows the first and ends
  # with status 0 within 2 s; a copy killed with SIGKILL leaves no lock that
  # keeps the next start from running.
  start_x 1024x768
  start_wm
  begin_play
  insert_credit
  xdotool windowminimize "$WID" || fail "cannot minimise the machine"
  wait_until 5 minimised || fail "the machine did not minimise"
  second_start idle
  wait_until 5 shown_in_front || fail "the machine was not brought back from minimised"
  games0=$(p1 games)
  click_spin
  second_start "during a spin"
  wait_until 10 changed p1 games "$games0" || note "no spin stored (jackpot time)"
  # SIGKILL, then a start: the stale lock is taken over.
  kill -KILL "$ZARN_PID"
  wait "$ZARN_PID" 2>/dev/null
  ZARN_PID=""
  # A series held: 10 free spins at x 2 (reels at their fastest).
  grep -q '^freespinsawarded=' "$INI" || fail "the record has no free-spin keys"
  sed -i -e 's/^freespinmode=.*/freespinmode=-1/' -e 's/^freespinsawarded=.*/freespinsawarded=10/' \
    -e 's/^freespinsplayed=.*/freespinsplayed=0/' -e 's/^multiplier=.*/multiplier=2/' -e 's/^reelspeed=.*/reelspeed=10/' "$INI"
  start_zarn
  second_start "during a free-spin series"
  # The first copy plays on: its free spins are stored, once each.
  wait_until 30 series_played || fail "no free spin was stored after the second start"
  stop_zarn
  BET_PRIZES=$(p1 betprizes)
  credit_adds_up
  ;;

readonly)
  # The settings folder cannot be written: the machine says so and takes no
  # stake, not even the first, and once the folder is writable again play
  # goes on.
  start_x 1024x768
  start_wm
  readonly_round() {
    begin_play
    insert_credit
    spin_once click_spin
    plain_or_started_over "$1" stop_zarn || return 1
    wait_until 20 machine_ready || fail "the machine did not come to rest after the spin ($(rest_report))"
    shot saved
    readonly_folder
    lock
    games0=$(p1 games)
    shot before.first
    # The first press takes no stake: its record cannot reach the disk, so the
    # machine refuses it and the panel says why.
    press_until_panel || { unlock; fail "no message in the window while the folder is read-only"; }
    shot message
    [ "$(p1 games)" = "$games0" ] || { unlock; fail "the read-only record changed"; }
    wait_until 20 credit_still || { unlock; fail "the credit meters did not come to rest"; }
    shot before.refused
    [ "$(differing before.first before.refused "$(area $CREDIT_METERS)")" -eq 0 ] ||
      { unlock; fail "the first press on a read-only folder took a stake"; }
    click_spin
    sleep 2
    shot after.refused
    [ "$(differing before.refused after.refused "$(area $CREDIT_METERS)")" -eq 0 ] ||
      { unlock; fail "SPIN was taken while the game could not be saved"; }
    unlock
    # Within a few seconds the retry finds the folder writable and the panel
    # goes; nothing was played meanwhile.
    wait_until 10 save_panel_gone || fail "the message stayed after the folder became writable"
    [ "$(p1 games)" = "$games0" ] || fail "a refused press was stored: games $(p1 games), not $games0"
    games1=$(p1 games)
    spin_once click_spin
    plain_or_started_over "$1" stop_zarn || return 1
    [ "$(p1 games)" -gt "$games1" ] || fail "play did not go on"
    # Ended while a spin is not saved: no status 0 over lost play.
    games1=$(p1 games)
    wait_until 20 machine_ready || fail "the machine did not come to rest after the spin ($(rest_report))"
    lock
    press_until_panel || { unlock; fail "no message the second time"; }
    kill -TERM "$ZARN_PID"
    wait_until 5 eval '! kill -0 "$ZARN_PID" 2>/dev/null' || { unlock; fail "zarn did not end within 5 s"; }
    wait "$ZARN_PID"
    rc=$?
    ZARN_PID=""
    unlock
    [ "$rc" -eq 3 ] || fail "ended with status $rc over play it could not save"
    grep -q 'could not be saved' "$OUT/zarn.stderr" || fail "nothing said on stderr about the lost play"
    [ "$(p1 games)" = "$games1" ] || fail "the read-only record changed"
    note "ended with status 3 over the unsaved spin"
    BET_PRIZES=$(p1 betprizes)
    credit_adds_up
  }
  # A spin that wins free spins leaves the machine to its feature: the
  # player starts over with a fresh record.
  for attempt in 1 2 3; do
    readonly_round "$attempt" && break
  done
  ;;

letterbox_1366 | letterbox_1280)
  # The panels of the menu in full screen lie on the machine, not on the
  # black bars beside or above it.
  if [ "$SCENARIO" = letterbox_1366 ]; then start_x 1366x768; else start_x 1280x1024; fi
  start_wm
  begin_play
  options_open
  click_in "$DLG" $OPT_LARGE
  wait_gone '^Zarn Options$' 5
  wait_until 5 is_fullscreen || fail "no full screen: $(net_wm_state "$WID")"
  letterbox_geometry
  expect_in_letterbox machine
  shot bar
  point_twips $MENU
  click_twips $MENU_PAYTABLE
  paytable_up() { shot paytable; [ "$(differing_pct machine paytable "$(area 1000 722 9000 5644)")" -gt 30 ]; }
  wait_until 5 paytable_up || fail "the pay table did not open"
  expect_in_letterbox paytable
  click_twips $EXIT_PAYS
  wait_until 5 bar_shown || fail "the button bar did not come back after Exit Pays"
  point_twips $MENU
  click_twips $MENU_PAYLINES
  paylines_up() { shot paylines; [ "$(differing_pct machine paylines "$(area 360 7785 11220 885)")" -gt 30 ]; }
  wait_until 5 paylines_up || fail "the paylines view did not open"
  expect_in_letterbox paylines
  click_twips $RETURN_TO_GAME
  wait_until 5 bar_shown || fail "the button bar did not come back after RETURN TO GAME"
  point_twips $MENU
  click_twips $MENU_ABOUT
  ABOUT=$(wait_window '^About slots_zarn$')
  wait_until 5 active_is "$ABOUT" || fail "the about window did not get the focus"
  expect_in_letterbox about
  window_inside_machine "$ABOUT"
  key Return
  wait_gone '^About slots_zarn$' 5
  # The options window too is scaled with the machine and lies over it.
  options_open
  window_inside_machine "$DLG"
  shot options
  click_in "$DLG" $OPT_ORIGONAL
  wait_gone '^Zarn Options$' 5
  ZOOM=1 ORIGIN_X=0 ORIGIN_Y=0 DLG_ZOOM=1
  normal_shown
  stop_zarn
  ;;

award_fullscreen)
  # A pending award stored with the large size: the program starts in full
  # screen and shows the award's offer, all of it on the machine.
  start_x 1366x768
  start_wm
  mkdir -p "$XDG_CONFIG_HOME/zarn"
  cat >"$INI" <<'INI'
[player1]
currentplayer=ann
sizescreen=800
bank=4975
amountinvested=5000
wager=25
total=0
games=1
jackpotbank=0
howmanyspins=1
machinepay=5
reelspeed=1
winroll=0
soundonoff=0
betprizes=0
gamblelost=0
spinwin=0
featurewin=0
freespinmode=-1
freespinsawarded=0
freespinsplayed=0
multiplier=0
awardpending=-1
spinsball=3
multiplierball=2
rejectsused=0
jackpottime=0
jackpotcell=0
gamblestake=0
betlevel=1
linestep=0
lines=25
INI
  begin_play
  wait_until 5 is_fullscreen || fail "no full screen: $(net_wm_state "$WID")"
  letterbox_geometry
  # The offer waits for Accept or Reject.
  shot award.start
  offer_shown() { shot award; [ "$(differing_pct award.start award "$(area 1845 4000 1290 600)")" -gt 20 ] || [ "$(brightness award "$(area 1845 4000 1290 600)")" -gt 40 ]; }
  wait_until 20 offer_shown || fail "the award's offer did not show"
  expect_in_letterbox award
  stop_zarn
  ;;

held_space)
  # A player resting on the space bar: the key repeats for 10 s, and only
  # one spin is played. After letting go, the next press spins again.
  start_x 1024x768
  start_wm
  begin_play
  insert_credit
  bank0=$(p1 bank)
  xdotool keydown space || fail "keydown failed"
  sleep 10
  xdotool keyup space || fail "keyup failed"
  games=$(p1 games)
  # One press: a spin (games 1), or jackpot time in its stead.
  [ "${games:-0}" -le 1 ] || fail "$games spins from one held press"
  [ "${games:-0}" -eq 1 ] || [ "$(p1 bank)" != "$bank0" ] || [ "$(p1 jackpottime)" = "-1" ] ||
    fail "the held press did nothing"
  note "held space for 10 s: $games spin(s)"
  if [ "${games:-0}" -eq 1 ] && [ "$(p1 freespinmode)" != "-1" ]; then
    spin_once space_key
    [ "$(p1 games)" -ge 2 ] || fail "a new press after letting go did not spin"
  fi
  stop_zarn
  credit_adds_up
  ;;

held_return)
  # Return held for 5 s on a focused INSERT CREDIT inserts once, whatever
  # the key repeat sends; let go and pressed again, it inserts again.
  start_x 1024x768
  start_wm
  begin_play
  # Tab until INSERT CREDIT shows the focus ring.
  ringed=0
  for _ in $(seq 1 12); do
    key Tab
    tab_ringed() { shot tabbed; [ "$(differing bar tabbed "$(area $INSERT_CREDIT)")" -gt 100 ]; }
    if wait_until 1 tab_ringed; then ringed=1; break; fi
  done
  [ "$ringed" = 1 ] || fail "Tab never brought the focus to INSERT CREDIT"
  xdotool keydown Return || fail "keydown failed"
  sleep 5
  xdotool keyup Return || fail "keyup failed"
  wait_until 5 stored_bank_is 5000 || fail "Return held 5 s left the credit at $(p1 bank), not 5000"
  sleep 1
  [ "$(p1 bank)" = 5000 ] || fail "Return held 5 s inserted $(($(p1 bank) / 5000)) times"
  key Return
  wait_until 5 stored_bank_is 10000 || fail "a new press of Return did not insert again: $(p1 bank)"
  stop_zarn
  credit_adds_up
  ;;

access)
  # Played by keys alone and read through the accessibility bus as a screen
  # reader reads it: every button has a name, the credit meter says the
  # stored credit, the announcements reach the bus in the order the game
  # made them, and every page opens and closes from the keyboard.
  PY=/usr/bin/python3
  LAUNCHER=/usr/libexec/at-spi-bus-launcher
  if ! command -v dbus-daemon >/dev/null || [ ! -x "$LAUNCHER" ] || ! "$PY" -c 'import pyatspi' 2>/dev/null; then
    note "no D-Bus daemon, AT-SPI bus or pyatspi here: skipped"
    exit 77
  fi
  # A D-Bus session of its own, and the accessibility bus on it; both end
  # with the run, as does the listener.
  LISTEN_PID=""
  accessibility_bus
  # The credit meter says the stored credit ("Credit, $49.50" for 4950).
  credit_said() {
    local said stored
    said=$(a11y name "Credit, ") || return 1
    stored=$(awk -v c="$(p1 bank)" 'BEGIN { printf "%.2f", c / 100 }')
    [ "$(awk -v s="${said#Credit, \$}" 'BEGIN { printf "%.2f", s }')" = "$stored" ]
  }
  stored_is() { [ "$(p1 "$1")" = "$2" ]; }
  stored_from() { [ "$(p1 "$1")" -ge "$2" ] 2>/dev/null; }
  # A new player asks for reduced motion (stored with the player: the reels
  # stop after half a second, which keeps the run short), inserts credit,
  # sets lines and bet and spins once, all by keys.
  keyboard_game() {
    export DBUS_SESSION_BUS_ADDRESS=$SESSION_ADDRESS
    mkdir -p "$(dirname "$INI")"
    printf '[player1]\nreducedmotion=1\n' >"$INI"
    begin_play
    wait_until 10 a11y name "Credit, " >/dev/null || fail "the game is not on the accessibility bus"
    a11y buttons >"$OUT/buttons.txt" || fail "a button has no name: $(cat "$OUT/buttons.txt")"
    [ "$(grep -c . "$OUT/buttons.txt")" -ge 24 ] || fail "only $(grep -c . "$OUT/buttons.txt") buttons on the bus"
    [ -n "$LISTEN_PID" ] || {
      start_helper "$OUT/announced.txt" "$PY" "$HERE/access.py" listen
      LISTEN_PID=$HELPER_PID
      wait_until 10 grep -q '^listening$' "$OUT/announced.txt" || fail "the listener did not start"
    }
    retry meters_moved key i || fail "I showed no credit on the meters"
    wait_until 5 stored_is bank 5000 || fail "I inserted no credit: bank $(p1 bank)"
    wait_until 5 credit_said || fail "the credit meter says '$(a11y name "Credit, ")', the record $(p1 bank)"
    sleep 0.15
    key l l l l # 25 lines go round to 15
    sleep 0.15
    key b # 2 a line
    wait_until 5 a11y name "Lines, 15" >/dev/null || fail "L did not set 15 lines: $(a11y name "Lines, ")"
    # Tab goes round to SPIN (the sixth stop from the machine itself); Return
    # presses it.
    sleep 0.15
    key Tab Tab Tab Tab Tab
    for _ in $(seq 1 30); do
      [ "$(a11y focused)" = SPIN ] && break
      key Tab
    done
    [ "$(a11y focused)" = SPIN ] || fail "Tab never reached SPIN"
    shot spin.focused
    local bank0
    bank0=$(p1 bank)
    key Return
    # One press in 110 opens jackpot time instead of a spin: its prize is
    # paid into the credit, and no game is counted.
    wait_until 10 eval 'stored_from games 1 || feature || changed p1 bank "$bank0"' ||
      fail "Return on SPIN played no spin"
    spins=1
    if ! stored_from games 1 && ! feature; then
      note "jackpot time instead of the first spin"
      spins=0
    fi
  }
  # Free spins or jackpot time run on by themselves: the keyboard game goes
  # on with a new player.
  feature() { [ "$(p1 freespinmode)" != 0 ] || [ "$(p1 jackpottime)" != 0 ]; }
  start_x 1024x768
  start_wm
  keyboard_game
  # Spins by the space bar until one wins.
  total=1
  while [ "$total" -lt 20 ]; do
    wait_until 20 eval 'feature || machine_ready' || fail "the machine did not come to rest after a spin"
    if feature; then
      note "a feature came: a new player goes on"
      stop_zarn
      BET_PRIZES=$(p1 betprizes)
      credit_adds_up
      # A new record, in the same home: its runtime folder holds the
      # accessibility bus.
      rm -rf "$(dirname "$INI")"
      BET_PRIZES=0
      keyboard_game
      total=$((total + 1))
      continue
    fi
    [ "$(p1 spinwin)" -gt 0 ] && break
    spins=$((spins + 1))
    total=$((total + 1))
    bank0=$(p1 bank)
    retry 'meters_moved || stored_from games "$spins" || feature' key space || fail "space showed nothing ($spins)"
    wait_until 10 eval 'stored_from games "$spins" || feature || changed p1 bank "$bank0"' ||
      fail "space played no spin ($spins)"
    if ! stored_from games "$spins" && ! feature; then
      # Jackpot time came instead of a spin, and has paid its prize.
      note "jackpot time instead of spin $spins"
      spins=$((spins - 1))
    fi
  done
  note "$spins spins, last win $(p1 spinwin)"
  wait_until 5 credit_said || fail "the credit meter says '$(a11y name "Credit, ")', the record $(p1 bank)"
  if [ "$(p1 spinwin)" -gt 0 ] && [ "$(p1 freespinmode)" = 0 ]; then
    retry 'a11y showing Red' key g || fail "G opened no gamble"
    key r
    # The card is told once it has been revealed. Won: T takes the win.
    # Lost: the panel closes by itself.
    card_told() { grep -q -e '^zarn\.announce: ".*You win' -e '^zarn\.announce: ".*You lose' "$OUT/zarn.stderr"; }
    wait_until 10 card_told || fail "no gamble card was told after R"
    grep -q '^zarn\.announce: ".*You win' "$OUT/zarn.stderr" && key t
    wait_until 8 eval '! a11y showing Red' || fail "the gamble panel stayed open"
    note "gamble played by keys"
  fi
  wait_until 20 machine_ready || fail "the machine did not come to rest ($(rest_report))"
  # Every page opens and closes by keys.
  key m
  wait_until 5 a11y showing About || fail "M opened no menu"
  key Return
  wait_window '^About slots_zarn$' >/dev/null
  key Escape
  wait_gone '^About slots_zarn$' 5
  key m
  wait_until 5 a11y showing About || fail "M opened no menu again"
  key Tab Return
  wait_until 5 a11y showing "Close pay table" || fail "Return on Pay table opened nothing"
  shot paytable
  key Escape
  wait_until 5 eval '! a11y showing "Close pay table"' || fail "Escape did not close the pay table"
  key Tab Tab Return
  wait_until 5 a11y showing "Return to game" || fail "Return on View paylines opened nothing"
  key Escape
  wait_until 5 eval '! a11y showing "Return to game"' || fail "Escape did not close the paylines view"
  key Escape
  wait_until 5 eval '! a11y showing About' || fail "Escape did not close the menu"
  sleep 0.2
  key o
  wait_window '^Zarn Options$' >/dev/null
  key Escape
  wait_gone '^Zarn Options$' 5
  sleep 0.2
  key h
  wait_window '^Game History$' >/dev/null
  key Escape
  wait_gone '^Game History$' 5
  shot keyboard.end
  # The listener has heard all that was said before the game ends (on a busy
  # machine it runs behind).
  made() { grep -c '^zarn\.announce: ' "$OUT/zarn.stderr"; }
  heard() { grep -vc '^listening$' "$OUT/announced.txt"; }
  caught_up() { [ "$(heard)" -ge "$(made)" ]; }
  wait_until 20 caught_up || note "the listener heard $(heard) of $(made) announcements before the end"
  stop_zarn
  stop_helper "$LISTEN_PID"
  # What the bus carried is what the game announced, in the same order.
  sed -n 's/^zarn\.announce: "\(.*\)"$/\1/p' "$OUT/zarn.stderr" >"$OUT/made.txt"
  grep -v '^listening$' "$OUT/announced.txt" >"$OUT/heard.txt"
  [ "$(grep -c -e '^Win ' -e '^No win$' "$OUT/made.txt")" -ge "$spins" ] || fail "fewer spin results than spins: $(cat "$OUT/made.txt")"
  diff "$OUT/made.txt" "$OUT/heard.txt" >"$OUT/announce.diff" || fail "the bus heard other announcements: $(cat "$OUT/announce.diff")"
  note "$(grep -c . "$OUT/heard.txt") announcements heard in order"
  BET_PRIZES=$(p1 betprizes)
  credit_adds_up
  ;;

orca)
  # A blind player's game heard through Orca itself: Orca runs on the game's
  # own D-Bus session with its debug log, the game is played by keys, and
  # what Orca spoke is read from its "SPEECH OUTPUT" lines: a spin's result,
  # the free-spin offer (from a record that holds one), a gamble card and
  # its outcome, the loss limit's box in the options window, a row of the
  # pay table and a game of the History window. The History window lists
  # its ten games on the bus, and no showing object there is unnamed.
  if ! command -v orca >/dev/null; then
    note "Orca is not installed here: skipped"
    exit 77
  fi
  PY=/usr/bin/python3
  LAUNCHER=/usr/libexec/at-spi-bus-launcher
  for need in dbus-daemon "$LAUNCHER"; do
    command -v "$need" >/dev/null || fail "$need is missing beside Orca"
  done
  "$PY" -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing beside Orca"
  accessibility_bus
  start_x 1024x768
  start_wm
  # Orca (see run_orca.py) with its settings in memory, no speech server (what
  # it would say is still logged), no braille and no sounds.
  LOG=$OUT/orca.debug
  rm -f "$LOG"
  GSETTINGS_BACKEND=memory SPEECHD_ADDRESS="unix_socket:$PRIV/no-speech-server" \
    start_helper "$OUT/orca.out" "$PY" "$HERE/run_orca.py" "$LOG" -d braille,sound
  wait_until 60 grep -q 'ORCA: Starting ATSPI registry' "$LOG" || fail "Orca did not start: $(tail -5 "$OUT/orca.out")"
  # What Orca spoke, one utterance a line.
  # (Orca writes each as 'words' and its voice.)
  spoken() { sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\{0,1\}\({.*\|None\)\{0,1\}$/\1/p" "$LOG"; }
  heard() { spoken | grep -qE "$1"; }
  heard_count() { spoken | grep -cE "$1"; }
  # A record of the player "ann" with reduced motion, a loss limit of 500
  # and ten lost games of 25 coins behind her; EXTRA adds keys.
  ann_record() {
    local i before
    mkdir -p "$(dirname "$INI")"
    {
      printf '[player1]\ncurrentplayer=ann\nreducedmotion=1\nautoloss=500\nmachinepay=5\nreelspeed=1\n'
      printf 'winroll=0\nsoundonoff=0\nbetlevel=1\nlinestep=0\nlines=25\n'
      printf 'bank=4750\namountinvested=5000\nwager=250\ntotal=0\ngames=10\n'
      for i in $(seq 1 10); do
        before=$((4750 + 25 * i))
        # (Quoted: the settings file reads a bare list of commas as a list.)
        printf 'history%d="g1,1,%d,25,1,2,2,2,2,2,0,0,0,0,0,0,0,0,0,0,0,0,%d,%d"\n' \
          "$i" $((1765670000 - 60 * i)) "$before" $((before - 25))
      done
      printf 'creditchart=4975:1 4950 4925 4900 4875 4850 4825 4800 4775 4750\n'
      printf '%s' "${1:-}"
    } >"$INI"
  }
  feature_on() { [ "$(p1 freespinmode)" = "-1" ] || [ "$(p1 awardpending)" = "-1" ] || [ "$(p1 jackpottime)" = "-1" ]; }

  # 1. The free-spin offer, from a record that holds it.
  ann_record $'freespinmode=-1\nfreespinsawarded=0\nfreespinsplayed=0\nmultiplier=0\nawardpending=-1\nspinsball=3\nmultiplierball=2\nrejectsused=0\nhowmanyspins=1\n'
  begin_play
  wait_until 60 heard "The wheel offers [0-9]+ free spins: Accept or Reject" ||
    fail "Orca did not speak the offer: $(spoken | tail -5)"
  note "offer heard: $(spoken | grep -E 'The wheel offers' | tail -1)"
  stop_zarn

  # 2. Spins by the space bar until one wins, each result heard; a feature
  # starts the player over.
  rm -rf "$(dirname "$INI")"
  ann_record
  begin_play
  results() { heard_count "(^| )(Win [0-9]+ coins( on [0-9]+ lines?)?( and scatters| from scatters)?|No win)\.?$"; }
  result_after() { [ "$(results)" -gt "$before" ] || feature_on; }
  spins=0
  won=no
  while [ "$spins" -lt 25 ]; do
    wait_until 30 machine_ready || fail "the machine did not come to rest ($(rest_report))"
    before=$(results)
    key space
    wait_until 30 result_after || fail "Orca spoke no result after space ($spins)"
    spins=$((spins + 1))
    if feature_on; then
      note "a feature came: the player starts over"
      stop_zarn
      rm -rf "$(dirname "$INI")"
      ann_record
      begin_play
      continue
    fi
    if [ "$(p1 spinwin)" -gt 0 ]; then
      won=yes
      break
    fi
  done
  [ "$won" = yes ] || fail "no win in $spins spins"
  note "result heard: $(spoken | grep -E '(Win [0-9]+ coins|No win)' | tail -1)"
  # 3. A gamble card: G opens the gamble, R bets on red.
  wait_until 30 machine_ready || fail "the machine did not come to rest ($(rest_report))"
  cards=$(heard_count 'Card: ')
  card_heard() {
    [ "$(heard_count "Card: (hearts|clubs|diamonds|spades), (red|black)\. (You win: [0-9]+ coins at risk|You lose)")" -gt "$cards" ]
  }
  retry 'a11y showing Red' key g || fail "G opened no gamble"
  key r
  wait_until 30 card_heard ||
    fail "Orca did not speak the card: $(spoken | tail -5)"
  note "card heard: $(spoken | grep -E 'Card: ' | tail -1)"
  spoken | grep -E 'Card: ' | tail -1 | grep -q 'You win' && key t
  wait_until 15 eval '! a11y showing Red' || fail "the gamble panel stayed open"
  wait_until 30 machine_ready || fail "the machine did not come to rest ($(rest_report))"

  # 4. The options window: Tab reaches the loss limit's box, read with its
  # caption and its value.
  sleep 0.2
  key o
  wait_window '^Zarn Options$' >/dev/null
  utterances() { spoken | grep -c .; }
  spoke_more() { [ "$(utterances)" -gt "$said_before" ]; }
  for _ in $(seq 1 40); do
    heard "Loss limit" && break
    said_before=$(utterances)
    key Tab
    # Orca speaks each control the focus comes to.
    wait_until 5 spoke_more || note "Orca said nothing after Tab"
  done
  heard "Loss limit" || fail "Tab never brought Orca to the loss limit: $(spoken | tail -5)"
  # The caption and the value, as Orca spoke them on the focus.
  spoken | grep 'Loss limit' | head -1 >"$OUT/losslimit.txt"
  grep -q 'Loss limit: stop when credit falls by, 500 coins' "$OUT/losslimit.txt" || fail "the loss limit was spoken without its value: $(cat "$OUT/losslimit.txt")"
  note "loss limit heard: $(cat "$OUT/losslimit.txt")"
  key Escape
  wait_gone '^Zarn Options$' 5

  # 5. The pay table: M, Tab, Return opens it; Tab from Close reads its
  # first row.
  sleep 0.2
  key m
  wait_until 5 a11y showing About || fail "M opened no menu"
  key Tab Return
  wait_until 5 a11y showing "Close pay table" || fail "Return on Pay table opened nothing"
  a11y unnamed >"$OUT/unnamed.paytable.txt" || fail "unnamed objects on the pay table: $(cat "$OUT/unnamed.paytable.txt")"
  key Tab
  wait_until 10 heard "Ship: 5 pay 1500, 4 pay 600, 3 pay 300 times the line bet" ||
    fail "Orca did not speak the pay table's row: $(spoken | tail -5)"
  key Escape
  wait_until 5 eval '! a11y showing "Close pay table"' || fail "Escape did not close the pay table"
  key Escape
  wait_until 5 eval '! a11y showing About' || fail "Escape did not close the menu"
  wait_until 30 machine_ready || fail "the machine did not come to rest ($(rest_report))"
  a11y unnamed >"$OUT/unnamed.machine.txt" || fail "unnamed objects on the machine: $(cat "$OUT/unnamed.machine.txt")"

  # 6. The History window: its ten games on the bus, the first spoken.
  sleep 0.2
  key h
  wait_window '^Game History$' >/dev/null
  ten_games() { [ "$(a11y rows "Last games" | grep -c "^Game [0-9]* of 10: ")" -eq 10 ]; }
  wait_until 10 ten_games ||
    fail "the History window lists $(a11y rows "Last games" | grep -c .) games: $(a11y rows "Last games")"
  wait_until 10 heard "Game 1 of 10: " || fail "Orca did not speak the first game: $(spoken | tail -5)"
  a11y unnamed >"$OUT/unnamed.history.txt" || fail "unnamed objects in the History window: $(cat "$OUT/unnamed.history.txt")"
  key Escape
  wait_gone '^Game History$' 5
  stop_zarn
  spoken >"$OUT/spoken.txt"
  note "Orca spoke $(grep -c . "$OUT/spoken.txt") utterances"
  ;;

small_screen | small_screen_nowm)
  # A 640 x 480 screen: the window is scaled down to fit (with its frame,
  # where a window manager frames it), and every control can be reached.
  start_x 640x480
  [ "$SCENARIO" = small_screen ] && start_wm
  begin_play
  fits() {
    local x y w h
    read -r x y w h <<<"$(frame_of "$WID")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$SCREEN_W" ] && [ $((y + h)) -le "$SCREEN_H" ]
  }
  wait_until 5 fits || fail "the window does not fit the screen: $(frame_of "$WID")"
  cw=$(xwininfo -id "$WID" | awk '/^ *Width:/ { print $2 }')
  ZOOM=$(awk -v w="$cw" 'BEGIN { print w / 800 }')
  note "window $(frame_of "$WID"), zoom $ZOOM"
  shot small
  insert_credit
  # A spin that wins free spins leaves OPTIONS dimmed through the series: the
  # player starts over with a fresh record.
  for attempt in 1 2 3; do
    spin_once click_spin
    plain_or_started_over "$attempt" stop_zarn && break
    begin_play
    insert_credit
  done
  # OPTIONS is dimmed while the reels turn: a player opens it once they rest.
  wait_until 20 machine_ready || fail "the machine did not come to rest after the spin ($(rest_report))"
  if [ "$SCENARIO" = small_screen ]; then
    options_open
    key Escape
  else
    options_open_nowm
    # The options window is scaled with the machine.
    DLG_ZOOM=$ZOOM
    click_in "$DLG" $OPT_OK
  fi
  wait_gone '^Zarn Options$' 5
  stop_zarn
  credit_adds_up
  ;;

autoplay_limits)
  # Autoplay limits from a crafted record: a loss limit of 500 on a credit
  # of 1000 at 250 a spin stops autoplay, told on the panel over the
  # reels. After a restart the limit is still stored and autoplay stays off.
  # Then a games limit of ten stops after ten games, or a feature that comes
  # first stops it with the stop on a feature. (A feature cannot be called up
  # at will: the window tests hold that stop at each feature.)
  start_x 1024x768
  start_wm
  crafted_record() {
    mkdir -p "$XDG_CONFIG_HOME/zarn"
    cat >"$INI" <<'INI'
[notice]
autoplay=-1

[player1]
currentplayer=ann
bank=1000
amountinvested=1000
machinepay=5
reelspeed=10
winroll=0
soundonoff=0
autoloss=500
INI
  }
  AUTO="9200 7740 1710 810"
  BET="4095 7740 1605 810"
  STOP_PANEL="2100 900 8040 700"
  stop_panel_shown() {
    shot stop
    [ "$(glass_pct stop "$(area $STOP_PANEL)")" -gt 50 ]
  }
  feature_begun() { [ "$(p1 freespinmode)" = "-1" ] || [ "$(p1 awardpending)" = "-1" ] || [ "$(p1 jackpottime)" = "-1" ]; }
  stopped_or_feature() { feature_begun || stop_panel_shown; }
  # A feature won on the way to the limit plays on under autoplay (and the
  # palm beach of free spins is as blue as the panel): the player starts
  # over with the crafted record.
  for attempt in 1 2 3; do
    crafted_record
    begin_play
    # 10 coins a line: four presses of BET PER LINE (1, 2, 3, 5, 10).
    for _ in 1 2 3 4; do
      click_twips $BET
      sleep 0.2
    done
    click_twips $AUTO
    wait_until 90 stopped_or_feature || fail "autoplay did not stop on the loss limit"
    feature_begun || break
    [ "$attempt" -lt 3 ] || fail "three runs in a row to the loss limit met a feature"
    note "a feature came before the loss limit: starting over"
    stop_zarn
    fresh_home
  done
  mv "$OUT/stop.png" "$OUT/loss.stopped.png"
  # Stopped for good: no game is stored for 2.5 s.
  games=$(p1 games)
  sleep 2.5
  [ "$(p1 games)" = "$games" ] || fail "a game was played after the loss limit's stop"
  bank=$(p1 bank)
  note "loss limit: stopped at a credit of $bank after $games games"
  # Never below the limit, and less than one bet of 250 above it.
  [ "$bank" -ge 500 ] && [ "$bank" -lt 750 ] || fail "the loss limit stopped at a credit of $bank"
  stop_zarn
  # Jackpot time under autoplay is not watched here: its bet prizes are as stored.
  BET_PRIZES=$(p1 betprizes)
  credit_adds_up
  begin_play
  sleep 2
  [ "$(p1 games)" = "$games" ] || fail "autoplay started by itself after the restart"
  stop_zarn
  [ "$(p1 autoloss)" = "500" ] || fail "the loss limit was not kept: '$(p1 autoloss)'"

  # A games limit of 10 with the stop on a feature, at 1 coin a line: exactly
  # ten games, unless free spins or jackpot time come first and stop it there.
  sed -i -e 's/^autoloss=.*/autoloss=0/' -e 's/^betlevel=.*/betlevel=1/' \
    -e '/^\[player1\]/a autogames=10\nautofeature=-1' "$INI"
  games=$(p1 games)
  wager=$(p1 wager)
  begin_play
  click_twips $AUTO
  wait_until 120 stopped_or_feature || fail "autoplay did not stop after ten games"
  if feature_begun; then
    # Free spins stop autoplay as they are won; jackpot time once it has paid.
    wait_until 60 stop_panel_shown || fail "a feature under autoplay did not stop it"
    played=$(($(p1 games) - games))
    note "games limit: a feature came after $played games and stopped autoplay"
    [ "$played" -le 10 ] || fail "$played games were played under a games limit of 10"
  else
    played=$(($(p1 games) - games))
    note "games limit: stopped after $played games"
    [ "$played" -eq 10 ] || fail "a games limit of 10 stopped after $played games"
    [ $(($(p1 wager) - wager)) -eq 250 ] || fail "ten games at 25 coins wagered $(($(p1 wager) - wager))"
  fi
  sleep 2.5
  [ $(($(p1 games) - games)) -eq "$played" ] || fail "a game was played after the games limit's stop"
  stop_zarn
  [ "$(p1 autogames)" = "10" ] || fail "the games limit was not kept: '$(p1 autogames)'"
  ;;

*) fail "no scenario '$SCENARIO'" ;;
esac
pass
