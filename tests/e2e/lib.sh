# Shared by the end-to-end scenarios (sourced, not run):
#
#   source lib.sh
#   e2e_begin <name> <path to zarn> <folder for screenshots and logs>
#   start_x 1024x768 && start_wm && start_zarn
#   ... click_twips / key / shot / ini / wait_until ...
#   stop_zarn
#   pass
#
# Every scenario gets its own Xvfb (the server picks a free display number
# itself), optionally openbox, and private HOME and XDG folders. The game is
# driven only through xdotool: clicks at the controls' places, computed from
# their twips positions (15 twips a pixel at zoom 1), and key presses. What it
# shows is read from screenshots, what it stored from its INI files.
set -uo pipefail

E2E_NAME=""
OUT=""
ZARN=""
PRIV=""
XVFB_PID=""
WM_PID=""
ZARN_PID=""
WID=""
FUZZ="8%"
# Every deadline is a bound for a loaded machine, not a speed target: what
# answers at once on an idle machine may take several times as long beside
# other builds. PATIENCE multiplies each one (a passing run never waits for
# it; only a failing one does).
PATIENCE=${E2E_PATIENCE:-3}

fail() {
  echo "e2e $E2E_NAME: FAIL: $*" >&2
  # What the player saw and what was stored at the failure, for the post-mortem.
  if [ -n "${OUT:-}" ] && [ -d "$OUT" ]; then
    [ -n "${DISPLAY:-}" ] && import -window root "$OUT/failure.png" 2>/dev/null
    [ -n "${INI:-}" ] && [ -f "$INI" ] && cp "$INI" "$OUT/failure.ini"
  fi
  if [ -n "${INI:-}" ] && [ -f "$INI" ]; then
    echo "---- the record's play keys ----" >&2
    grep -E '^(bank|spinwin|featurewin|freespinmode|awardpending|jackpottime|jackpotcell|gamblestake|autoplay|spindecided|games)=' "$INI" | sort -u | tr '\n' ' ' >&2
    echo >&2
  fi
  for f in "$OUT/zarn.stderr" "$OUT/zarn.stdout" "$OUT/xvfb.log" "$OUT/openbox.log"; do
    if [ -s "$f" ]; then
      echo "---- $(basename "$f") ----" >&2
      tail -n 30 "$f" >&2
    fi
  done
  # A failure in a subshell ($(wait_window ...)) ends the scenario too.
  [ "$BASHPID" = "$$" ] || kill -USR1 "$$" 2>/dev/null
  exit 1
}
note() { echo "e2e $E2E_NAME [$(date +%s.%N | cut -c7-13)]: $*"; }
pass() {
  note "PASS (screenshots in $OUT)"
  exit 0
}

# ---- Helpers in the background (listeners, buses) ----
#
# A helper is started as its own process (never a subshell that would leave
# it behind when ended) and ended with the run. Everything else a run starts,
# a daemon that forked away or a service a bus started for it, carries the
# run's mark ZARN_E2E_RUN in its environment and is ended by it too.
HELPER_PIDS=""
# start_helper OUTFILE COMMAND...: starts COMMAND with its output in OUTFILE
# (standard error goes to the run's helpers.log); its PID is in HELPER_PID.
start_helper() {
  local out=$1
  shift
  "$@" >"$out" 2>>"$OUT/helpers.log" &
  HELPER_PID=$!
  HELPER_PIDS="$HELPER_PIDS $HELPER_PID"
}
# track_pid PID: a process started otherwise (a daemon's own PID) ends with the run.
track_pid() { HELPER_PIDS="$HELPER_PIDS $1"; }
# stop_helper PID: SIGTERM, then SIGKILL after 5 s.
stop_helper() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}
# The processes other than this shell that carry the run's mark.
marked_pids() {
  local f pid e
  for f in /proc/[0-9]*/environ; do
    pid=${f#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
    while IFS= read -r -d '' e; do
      if [ "$e" = "ZARN_E2E_RUN=$PRIV" ]; then
        echo "$pid"
        break
      fi
    done 2>/dev/null <"$f"
  done
}
end_marked() {
  local left i
  left=$(marked_pids)
  [ -z "$left" ] && return 0
  # shellcheck disable=SC2086
  kill -TERM $left 2>/dev/null
  for i in $(seq 1 30); do
    left=$(marked_pids)
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null
  return 0
}

# shellcheck disable=SC2317  # called through the EXIT trap
e2e_cleanup() {
  local pid
  for pid in $HELPER_PIDS; do stop_helper "$pid"; done
  if [ -n "$ZARN_PID" ] && kill -0 "$ZARN_PID" 2>/dev/null; then
    kill -KILL "$ZARN_PID" 2>/dev/null
    wait "$ZARN_PID" 2>/dev/null
  fi
  if [ -n "$WM_PID" ] && kill -0 "$WM_PID" 2>/dev/null; then
    kill -TERM "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill -TERM "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -n "$PRIV" ] && end_marked
  [ -n "$PRIV" ] && rm -rf "$PRIV"
}

e2e_begin() {
  E2E_NAME=${1:?scenario name}
  ZARN=${2:?path to zarn}
  OUT=${3:-$PWD/e2e-out}/$E2E_NAME
  for tool in Xvfb xdotool xprop xwininfo import compare convert timeout; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
  done
  [ -x "$ZARN" ] || fail "no executable at $ZARN"
  mkdir -p "$OUT" || fail "cannot create $OUT"
  rm -f "$OUT"/*.png "$OUT"/*.log "$OUT"/zarn.stdout "$OUT"/zarn.stderr "$OUT"/*.ini
  PRIV=$(mktemp -d "${TMPDIR:-/tmp}/zarn-e2e.XXXXXX") || fail "mktemp failed"
  chmod 700 "$PRIV"
  export ZARN_E2E_RUN=$PRIV
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  trap 'exit 1' USR1
  fresh_home
}

# New private HOME and XDG folders (a player who never ran the game).
fresh_home() {
  rm -rf "$PRIV/home"
  BET_PRIZES=0
  mkdir -m 700 -p "$PRIV/home/config" "$PRIV/home/runtime" "$PRIV/home/cache" "$PRIV/home/data" "$PRIV/home/tmp"
  unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XAUTHORITY
  export HOME="$PRIV/home"
  export XDG_CONFIG_HOME="$PRIV/home/config"
  export XDG_RUNTIME_DIR="$PRIV/home/runtime"
  export XDG_CACHE_HOME="$PRIV/home/cache"
  export XDG_DATA_HOME="$PRIV/home/data"
  export TMPDIR="$PRIV/home/tmp"
  export QT_QPA_PLATFORM=xcb
  export SDL_AUDIODRIVER=zarn-no-such-driver
  export NO_AT_BRIDGE=1
  INI="$XDG_CONFIG_HOME/zarn/marivelslot.ini"
}

# ---- X server and window manager ----

start_x() {
  local size=${1:-1024x768}
  exec 3>"$PRIV/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >"$OUT/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  local i
  for i in $(seq 1 $((100 * PATIENCE))); do
    [ -s "$PRIV/displayfd" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb exited at start"
    sleep 0.1
  done
  local num
  num=$(tr -dc '0-9' <"$PRIV/displayfd")
  [ -n "$num" ] || fail "Xvfb did not report a display number within $((10 * PATIENCE)) s"
  export DISPLAY=":$num"
  SCREEN_W=${size%x*}
  SCREEN_H=${size#*x}
  note "Xvfb $size on $DISPLAY"
}

start_wm() {
  command -v openbox >/dev/null 2>&1 || fail "openbox is not installed"
  openbox --sm-disable >"$OUT/openbox.log" 2>&1 &
  WM_PID=$!
  # The window manager is ready once it has announced itself on the root.
  wait_until 10 wm_running || fail "openbox did not start within 10 s"
}
wm_running() {
  kill -0 "$WM_PID" 2>/dev/null || fail "openbox exited at start"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# ---- The game ----

# Starts zarn and waits for its machine window ("Current Player ...").
start_zarn() {
  "$ZARN" >>"$OUT/zarn.stdout" 2>>"$OUT/zarn.stderr" &
  ZARN_PID=$!
  WID=""
  local i
  for i in $(seq 1 $((100 * PATIENCE))); do
    kill -0 "$ZARN_PID" 2>/dev/null || { wait "$ZARN_PID"; fail "zarn exited (status $?) before showing its window"; }
    WID=$(timeout 5 xdotool search --onlyvisible --name '^Current Player       ' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    sleep 0.2
  done
  [ -n "$WID" ] || fail "no visible machine window within $((20 * PATIENCE)) s"
  # A slow start (a sanitized build, a busy machine) maps a black window
  # first, which is as still as a settled one.
  wait_until 20 screen_painted || fail "the machine was not painted within 20 s"
  wait_settled
  note "zarn runs, window $WID"
}

# Waits until two screenshots in a row show the same reels.
screen_painted() {
  shot painted
  [ "$(brightness painted "${SCREEN_W}x${SCREEN_H}+0+0")" -gt 25 ]
}
wait_settled() {
  local i
  shot settle.a
  local n=$((40 * PATIENCE))
  for i in $(seq 1 $n); do
    sleep 0.15
    shot settle.b
    [ "$(differing settle.a settle.b "$(area 1000 722 10125 5644)")" -eq 0 ] && break
    mv "$OUT/settle.b.png" "$OUT/settle.a.png"
    [ "$i" -lt $n ] || fail "the window did not settle within $((6 * PATIENCE)) s"
  done
  rm -f "$OUT/settle.a.png" "$OUT/settle.b.png"
}

# Ends zarn with SIGTERM; it must exit 0 within 5 s.
stop_zarn() {
  kill -TERM "$ZARN_PID" || fail "cannot signal zarn"
  wait_exit 5
}
wait_exit() {
  local i
  for i in $(seq 1 $((${1:-5} * 10 * PATIENCE))); do
    kill -0 "$ZARN_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$ZARN_PID" 2>/dev/null; then
    kill -KILL "$ZARN_PID"
    wait "$ZARN_PID" 2>/dev/null
    ZARN_PID=""
    fail "zarn did not exit within $((${1:-5} * PATIENCE)) s"
  fi
  wait "$ZARN_PID"
  local rc=$?
  ZARN_PID=""
  [ "$rc" -eq 0 ] || fail "zarn exited with status $rc"
  note "zarn ended"
  [ -f "$INI" ] && cp "$INI" "$OUT/marivelslot.ini"
  return 0
}

# ---- Positions ----

# The machine is drawn at ZOOM from ORIGIN_X,ORIGIN_Y of the window's client
# area (letterboxed in full screen).
ZOOM=1
ORIGIN_X=0
ORIGIN_Y=0
tx() { awk -v t="$1" -v z="$ZOOM" -v o="$ORIGIN_X" 'BEGIN { printf "%d\n", o + t * z / 15 + 0.5 }'; }
ty() { awk -v t="$1" -v z="$ZOOM" -v o="$ORIGIN_Y" 'BEGIN { printf "%d\n", o + t * z / 15 + 0.5 }'; }

# Screen position of the machine window's client area.
client_origin() {
  local win=${1:-$WID}
  xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

# An area in screen pixels (for compare / crop) from twips of the machine:
# area LEFT TOP WIDTH HEIGHT -> WxH+X+Y
area() {
  local cx cy
  read -r cx cy <<<"$(client_origin)"
  local x y w h
  x=$(($(tx "$1") + cx))
  y=$(($(ty "$2") + cy))
  w=$(($(tx $(($1 + $3))) - $(tx "$1")))
  h=$(($(ty $(($2 + $4))) - $(ty "$2")))
  echo "${w}x${h}+${x}+${y}"
}

# Clicks the middle of a control of the machine window given in twips
# (left, top, width, height, relative to the machine).
click_twips() {
  local x y
  x=$(tx $(($1 + $3 / 2)))
  y=$(ty $(($2 + $4 / 2)))
  xdotool mousemove --window "$WID" "$x" "$y" click 1 || fail "click at $x,$y failed"
}
# Moves the pointer onto a control without clicking.
point_twips() {
  local x y
  x=$(tx $(($1 + $3 / 2)))
  y=$(ty $(($2 + $4 / 2)))
  xdotool mousemove --window "$WID" "$x" "$y" || fail "pointer move to $x,$y failed"
}
# Clicks at twips of another window. Dialogs are drawn at DLG_ZOOM: 1 over
# the framed window, the machine's zoom in full screen.
DLG_ZOOM=1
click_in() {
  local win=$1 x y
  x=$(awk -v t="$(($2 + $4 / 2))" -v z="$DLG_ZOOM" 'BEGIN { printf "%d\n", t * z / 15 + 0.5 }')
  y=$(awk -v t="$(($3 + $5 / 2))" -v z="$DLG_ZOOM" 'BEGIN { printf "%d\n", t * z / 15 + 0.5 }')
  xdotool mousemove --window "$win" "$x" "$y" click 1 || fail "click at $x,$y in $win failed"
}

key() { xdotool key --delay 30 "$@" || fail "xdotool key $* failed"; }

# The machine's controls (twips, relative to the machine; the bar's buttons
# sit in the bar at top 7740).
INSERT_CREDIT="700 7740 1650 795"
SPIN="5850 7740 1530 810"
GAMBLE="7515 7740 1590 810"
OPTIONS="9200 6975 1200 690"
MENU="10440 6975 1110 690"
MENU_ABOUT="10290 4455 1560 510"
MENU_PAYTABLE="10275 5040 1560 510"
MENU_PAYLINES="10275 5640 1560 510"
EXIT_PAYS="9000 1220 1770 645"
RETURN_TO_GAME="360 7785 11220 885"
GAMBLE_RED="3195 4110 1020 450"
GAMBLE_TAKEWIN="4230 4110 1560 450"
GAMBLE_PANEL="3015 630 4230 5700"
GAMBLE_RESULT="3715 5430 2340 510"  # where WIN or LOSE comes to rest
REELS="1000 722 10125 5644"
BAR_BUTTONS="2500 7740 3200 810"  # SELECT LINES and BET PER LINE
CREDIT_METERS="795 7350 2250 375"
# The options window's controls (twips of its client area).
OPT_OK="120 4920 4335 435"
OPT_LARGE="6450 1255 1900 300"
OPT_ORIGONAL="6450 755 1900 300"
OPT_HISTORY="120 4410 1695 405"

# ---- Windows ----

# The visible window whose title matches, or nothing.
find_window() { timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wait_window() {
  local name=$1 secs=${2:-10} w=""
  local i
  for i in $(seq 1 $((secs * 10 * PATIENCE))); do
    w=$(find_window "$name")
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window '$name' within $((secs * PATIENCE)) s"
  echo "$w"
}
# press_for_window NAME ACTION...: does ACTION (a key, a click) until a
# window NAME shows, at most three times, and prints its id. A key in the
# moment before the machine is ready again (the tick after a spin) is not
# taken, and a player presses it again.
press_for_window() {
  local name=$1 try w=""
  shift
  for try in 1 2 3; do
    "$@"
    wait_until 3 window_present "$name" && break
    note "$* showed no window '$name'; pressing again" >&2
  done
  w=$(find_window "$name")
  [ -n "$w" ] || fail "no window '$name' after three presses of $*"
  echo "$w"
}
window_present() { [ -n "$(find_window "$1")" ]; }
wait_gone() {
  local name=$1 secs=${2:-10}
  wait_until "$secs" window_gone "$name" || fail "window '$name' still there after $((secs * PATIENCE)) s"
}
window_gone() { [ -z "$(find_window "$1")" ]; }
net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }

# ---- Screenshots and what they show ----

shot() { import -window root "$OUT/$1.png" 2>/dev/null || fail "screenshot $1 failed"; }

# Pixels that differ (beyond the fuzz) between one area of two screenshots.
differing() {
  local out rc
  out=$(compare -metric AE -fuzz "$FUZZ" "$OUT/$1.png[$3]" "$OUT/$2.png[$3]" null: 2>&1)
  rc=$?
  [ "$rc" -le 1 ] || fail "compare $1/$2 failed: $out"
  awk -v v="$out" 'BEGIN { printf "%d\n", v + 0 }'
}
# Share (0..100) of the pixels of an area that differ between two shots.
differing_pct() {
  local n w h
  n=$(differing "$1" "$2" "$3")
  w=${3%%x*}
  h=${3#*x}
  h=${h%%+*}
  echo $((n * 100 / (w * h)))
}
# Per cent of an area of a screenshot in the deep blue of the cabinet's glass
# panels, which the reels' light cells under them show little of.
glass_pct() {
  convert "$OUT/$1.png[$2]" -fx '(b>0.2 && b>r+0.15 && b>g+0.15 && r<0.45) ? 1 : 0' \
    -format '%[fx:int(mean*100)]' info: 2>/dev/null
}
# Mean brightness 0..255 of an area of a screenshot.
brightness() { convert "$OUT/$1.png[$2]" -colorspace Gray -format '%[fx:int(mean*255)]' info: 2>/dev/null; }
# Colour "r g b" (0..255) of one screen pixel.
pixel() { convert "$OUT/$1.png[1x1+$2+$3]" -format '%[fx:int(r*255)] %[fx:int(g*255)] %[fx:int(b*255)]' info: 2>/dev/null; }

# ---- The stored record ----

# ini [FILE] SECTION KEY: one value of an INI file (the player file by default).
ini() {
  local file=$INI
  if [ $# -eq 3 ]; then
    file=$1
    shift
  fi
  [ -f "$file" ] || return 0
  awk -v sec="[$1]" -v key="$2" '
    /^\[/ { insec = ($0 == sec); next }
    insec { i = index($0, "="); if (i > 0 && substr($0, 1, i - 1) == key) { print substr($0, i + 1); exit } }
  ' "$file"
}
p1() { ini player1 "$1"; }

# ---- Waiting ----

# wait_until SECONDS COMMAND...: polls every 0.1 s, for SECONDS times PATIENCE.
wait_until() {
  local secs=$1
  shift
  local i
  for i in $(seq 1 $((secs * 10 * PATIENCE))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The credit meter shows what is on screen; this waits until its pixels differ
# from the shot given.
credit_changed_since() {
  shot now
  [ "$(differing "$1" now "$(area $CREDIT_METERS)")" -gt 0 ]
}

# Presses spin with the given action (a function or command) and waits until
# the press has been answered. Sets OUTCOME to
#   spin      the spin settled and was stored (games grew by one)
#   freespins the spin won free spins (the feature runs now)
#   jackpot   jackpot time ran instead of a spin (it is over when this returns)
press_spin() {
  local games0 spins0 bank0
  games0=$(p1 games)
  spins0=$(p1 howmanyspins)
  bank0=$(p1 bank)
  local jb0
  jb0=$(p1 jackpotbank)
  # A player presses once the reels have stopped and the last win has been
  # counted into the credit.
  wait_until 20 machine_ready || fail "the machine did not come to rest before the press ($*) ($(rest_report))"
  shot press.before
  # A press the machine takes shows at once: "Good luck" and the bet out of
  # the credit (or jackpot time's board), and the record moves. A press in
  # the moment before the machine is ready again (the tick after a settled
  # spin, or after another key) shows nothing, and a player presses again;
  # a second press while a spin runs is refused by the machine.
  local try
  for try in 1 2 3; do
    "$@"
    wait_until 3 press_shown "$games0" "$spins0" "$bank0" && break
    [ "$try" -lt 3 ] || break
    note "the press ($*) showed nothing; pressing again"
  done
  OUTCOME=""
  local i
  for i in $(seq 1 $((100 * PATIENCE))); do
    sleep 0.1
    if [ "$(p1 howmanyspins)" != "$spins0" ]; then
      OUTCOME=freespins
      return 0
    fi
    if [ "$(p1 games)" != "$games0" ]; then
      note "spin stored"
      OUTCOME=spin
      return 0
    fi
  done
  # No spin within 10 s: jackpot time (it takes no bet and stores its prize
  # when it ends), or nothing at all.
  if wait_until 40 changed p1 bank "$bank0"; then
    note "jackpot time"
    # Prizes of 10, 20 or 30 times the bet go into the credit only.
    BET_PRIZES=$((BET_PRIZES + $(p1 bank) - bank0 - ($(p1 jackpotbank) - jb0)))
    wait_until 10 machine_ready || fail "the machine did not come to rest after jackpot time ($(rest_report))"
    OUTCOME=jackpot
    return 0
  fi
  OUTCOME=none
}
BET_PRIZES=0

# The meters below the reels (the credit, the bet and the win): at rest when
# two shots a moment apart show the same; a press changes them at once.
METER_ROW="795 7350 8500 375"
meters_still() {
  shot still.a
  sleep 0.3
  shot still.b
  [ "$(differing still.a still.b "$(area $METER_ROW)")" -eq 0 ]
}
# The machine is ready for the next press as a player sees it: the button bar
# lit again (its buttons are dimmed from a press until the reels have
# stopped), compared with the shot "bar" where a scenario took one, and the
# meters at rest.
machine_ready() {
  [ ! -f "$OUT/bar.png" ] || bar_shown || return 1
  meters_still
}
# Why the machine is not at rest, for a failure's message: how much of the
# bar differs from its shot, and how many pixels of the meters moved.
rest_report() {
  local bar="no bar shot"
  if [ -f "$OUT/bar.png" ]; then
    shot barnow
    bar="bar $(differing_pct bar barnow "$(area $BAR_BUTTONS)")% unlike its shot"
  fi
  shot still.a
  sleep 0.3
  shot still.b
  echo "$bar, $(differing still.a still.b "$(area $METER_ROW)") meter pixels moving"
}
# press_shown GAMES SPINS BANK: the press showed on the meters, or the record
# moved past what it held before it.
press_shown() {
  [ "$(p1 games)" != "$1" ] || [ "$(p1 howmanyspins)" != "$2" ] || [ "$(p1 bank)" != "$3" ] && return 0
  shot press.now
  [ "$(differing press.before press.now "$(area $METER_ROW)")" -gt 0 ]
}

# ---- Pieces of play ----

insert_credit() {
  shot credit.before
  click_twips $INSERT_CREDIT
  wait_until 5 credit_changed_since credit.before || fail "the credit meter did not change after INSERT CREDIT"
}

# Presses spin (by the action given) until a real spin was stored; jackpot
# time in between is played out. Free spins are left running.
spin_once() {
  local _
  for _ in 1 2 3; do
    press_spin "$@"
    case $OUTCOME in
      spin | freespins) return 0 ;;
      jackpot) continue ;;
      *) fail "the press ($*) started neither a spin nor jackpot time" ;;
    esac
  done
  fail "three presses in a row gave jackpot time"
}
click_spin() { click_twips $SPIN; }

# plain_or_started_over ATTEMPT [COMMAND...]: after a spin of a scenario.
# A spin that won free spins leaves the machine to its feature, so the player
# starts over with a fresh record (after COMMAND, which ends the game): returns
# 1 to try again, and fails the third time. A plain spin returns 0.
plain_or_started_over() {
  [ "$OUTCOME" != freespins ] && return 0
  [ "$1" -lt 3 ] || fail "three spins in a row won free spins"
  note "a spin won free spins: starting over"
  shift
  "$@"
  fresh_home
  return 1
}

# The panel that says the game cannot be saved is the cabinet's blue glass:
# most of its area is that blue, of which the reels under it show at most a
# seventh.
SAVE_PANEL="2100 900 8040 1300"
save_panel_glass() {
  shot panel
  glass_pct panel "$(area $SAVE_PANEL)"
}
save_panel_shown() { [ "$(save_panel_glass)" -gt 50 ]; }
save_panel_gone() { [ "$(save_panel_glass)" -lt 30 ]; }
# Presses SPIN until the panel shows, at most three times: a press in the
# moment before the machine is ready again after a spin is not taken, and a
# player presses again.
press_until_panel() {
  local try
  for try in 1 2 3; do
    click_spin
    wait_until 5 save_panel_shown && return 0
    note "SPIN showed no panel; pressing again"
  done
  return 1
}
# The credit meters show the same in two shots a second apart: a press that
# were taken would take the bet from them. (The reels are no witness: a win's
# scatter or wild animation runs on them.)
credit_still() {
  shot still.1
  sleep 1
  shot still.2
  [ "$(differing still.1 still.2 "$(area $CREDIT_METERS)")" -eq 0 ]
}

# Defines lock and unlock, which make the settings folder FOLDER read-only
# and writable again. Root writes through file modes: a read-only mount of
# the folder stops it. Where root may not mount (a container), the scenario
# cannot run and says so (ctest counts it as skipped).
readonly_folder() {
  FOLDER=$XDG_CONFIG_HOME/zarn
  if [ "$(id -u)" -eq 0 ]; then
    if ! mount --bind "$FOLDER" "$FOLDER"; then
      note "SKIPPED: root cannot mount here, and file modes do not stop root"
      exit 77
    fi
    umount "$FOLDER"
    lock() {
      mount --bind "$FOLDER" "$FOLDER" && mount -o remount,bind,ro "$FOLDER" ||
        fail "cannot mount the settings folder read-only as root"
    }
    unlock() { umount "$FOLDER"; }
  else
    lock() { chmod a-w "$FOLDER"; }
    unlock() { chmod u+w "$FOLDER"; }
  fi
}

# retry CHECK ACTION...: does ACTION (a key, a click) and waits for CHECK (a
# command line, evaluated) to hold; at most three times. A key or press in the
# moment before the machine is ready again (the tick after a spin, or after
# another key) is not taken, and a player who sees nothing happen presses
# again. CHECK may use meters_moved: the meters below the reels differ from
# how they stood before the action.
retry() {
  local check=$1 try
  shift
  for try in 1 2 3; do
    shot press.before
    "$@"
    wait_until 3 eval "$check" && return 0
    note "$* showed nothing; pressing again"
  done
  return 1
}
meters_moved() {
  shot press.now
  [ "$(differing press.before press.now "$(area $METER_ROW)")" -gt 0 ]
}

changed() { local v; v=$("$1" "$2"); [ "$v" != "$3" ]; }

# Two of the bar's buttons are compared with the shot "bar" taken while they
# showed.
bar_hidden() {
  shot barnow
  [ "$(differing_pct bar barnow "$(area $BAR_BUTTONS)")" -gt 20 ]
}
bar_shown() { ! bar_hidden; }

# The stored credit adds up: what was inserted, less what was wagered, plus
# what was won, the jackpots and the prizes of jackpot time, less LOST.
credit_adds_up() {
  # The record proves its credit: a series held keeps its win out of the
  # credit, and bet prizes and lost gamble stakes have their own totals.
  local lost=${1:-}
  local bank invested wager total jackpots feature prizes gambled
  bank=$(p1 bank)
  invested=$(p1 amountinvested)
  wager=$(p1 wager)
  total=$(p1 total)
  jackpots=$(p1 jackpotbank)
  feature=$(p1 featurewin)
  prizes=$(p1 betprizes)
  gambled=$(p1 gamblelost)
  [ -n "$bank" ] && [ -n "$invested" ] && [ -n "$wager" ] && [ -n "$total" ] && [ -n "$jackpots" ] ||
    fail "the stored record lacks bank, amountinvested, wager, total or jackpotbank"
  local expected=$((invested - wager + total + jackpots + ${prizes:-0} - ${gambled:-0}))
  [ $((bank + ${feature:-0})) -eq "$expected" ] ||
    fail "stored credit $bank + held $feature is not $invested - $wager + $total + $jackpots + $prizes - $gambled = $expected"
  [ "${prizes:-0}" -eq "$BET_PRIZES" ] || fail "stored bet prizes $prizes, but jackpot time paid $BET_PRIZES on screen"
  if [ -n "$lost" ]; then
    [ "${gambled:-0}" -eq "$lost" ] || fail "stored gamble losses $gambled, not $lost"
  fi
  note "stored credit $bank + held ${feature:-0} = $invested - $wager + $total + $jackpots + $prizes - $gambled"
}

# The frame of a window: "x y width height" on the screen.
frame_of() {
  local win=$1 x y w h l r t b
  read -r x y <<<"$(client_origin "$win")"
  w=$(xwininfo -id "$win" | awk '/^ *Width:/ { print $2 }')
  h=$(xwininfo -id "$win" | awk '/^ *Height:/ { print $2 }')
  read -r l r t b <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')"
  l=${l:-0} r=${r:-0} t=${t:-0} b=${b:-0}
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# (Pointer moves go without --sync: a move to where the pointer already is
# would wait for a motion that never comes. The click that follows in the same
# call reaches the server after the move all the same.)
