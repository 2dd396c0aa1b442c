#!/usr/bin/env bash
# End-to-end run of the game on a private X server:
#   run_e2e.sh <path to zarn> [folder for screenshots and logs]
#
# Starts its own Xvfb, runs zarn with private configuration and runtime
# folders and an audio driver that does not exist (no sound card: the game must
# stay silent and carry on), inserts credit, spins, checks that the credit
# meter and the reels changed on screen, ends the game with SIGTERM and checks
# that it exits 0, removes its music file and printed no errors of its own.
# Needs Xvfb, xdotool and ImageMagick (import, compare). DISPLAY may be unset.
set -uo pipefail

ZARN=${1:?usage: run_e2e.sh <zarn> [outdir]}
OUT=${2:-$PWD/e2e-out}

# Window geometry in pixels (the client area sits at 0,0 of the screen: no
# window manager runs, and the game moves itself there).
CREDIT_BUTTON="100 540"
SPIN_BUTTON="440 540"
CREDIT_AREA="150x25+50+485"   # the bank and credit meters, x 50..200, y 485..510
REEL_AREA="667x376+66+48"     # the five reels, x 66..733, y 48..424
FUZZ="8%"                     # tolerance per pixel when comparing screenshots
# Deadlines are bounds for a loaded machine, not speed targets: a passing run
# never waits for them.
START_TRIES=300               # 0.2 s each: 60 s for the window
SETTLE_TRIES=120              # 0.25 s each: 30 s for the first paint to settle

fail() {
  echo "e2e: FAIL: $*" >&2
  for f in "$OUT/zarn.stderr" "$OUT/zarn.stdout" "$OUT/xvfb.log"; do
    if [ -s "$f" ]; then
      echo "---- $(basename "$f") ----" >&2
      tail -n 40 "$f" >&2
    fi
  done
  exit 1
}
note() { echo "e2e: $*"; }

for tool in Xvfb xdotool import compare timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
[ -x "$ZARN" ] || fail "no executable at $ZARN"

mkdir -p "$OUT" || fail "cannot create $OUT"
rm -f "$OUT"/*.png "$OUT"/zarn.stdout "$OUT"/zarn.stderr "$OUT"/xvfb.log

PRIV=$(mktemp -d "${TMPDIR:-/tmp}/zarn-e2e.XXXXXX") || fail "mktemp failed"
chmod 700 "$PRIV"
mkdir -m 700 "$PRIV/config" "$PRIV/runtime" "$PRIV/cache" "$PRIV/data" "$PRIV/tmp" "$PRIV/home"

XVFB_PID=""
ZARN_PID=""
# shellcheck disable=SC2317  # called through the EXIT trap
cleanup() {
  if [ -n "$ZARN_PID" ] && kill -0 "$ZARN_PID" 2>/dev/null; then
    kill -KILL "$ZARN_PID" 2>/dev/null
    wait "$ZARN_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill -TERM "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$PRIV"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- The X server: Xvfb picks a free display number and writes it to fd 3 ----
exec 3>"$PRIV/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$PRIV/displayfd" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb exited at start"
  sleep 0.1
done
DISPLAY_NUM=$(tr -dc '0-9' <"$PRIV/displayfd")
[ -n "$DISPLAY_NUM" ] || fail "Xvfb did not report a display number within 10 s"

# ---- A clean environment for the game ----
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XAUTHORITY
export DISPLAY=":$DISPLAY_NUM"
export QT_QPA_PLATFORM=xcb
export HOME="$PRIV/home"
export XDG_CONFIG_HOME="$PRIV/config"
export XDG_RUNTIME_DIR="$PRIV/runtime"
export XDG_CACHE_HOME="$PRIV/cache"
export XDG_DATA_HOME="$PRIV/data"
export TMPDIR="$PRIV/tmp"
export SDL_AUDIODRIVER=zarn-no-such-driver
export NO_AT_BRIDGE=1
note "Xvfb on $DISPLAY, audio driver $SDL_AUDIODRIVER"

shot() { import -window root "$OUT/$1.png" || fail "screenshot $1 failed"; }

# Pixels that differ (beyond the fuzz) between one area of two screenshots.
differing() {
  local a=$1 b=$2 area=$3 out rc
  out=$(compare -metric AE -fuzz "$FUZZ" "$OUT/$a.png[$area]" "$OUT/$b.png[$area]" null: 2>&1)
  rc=$?
  [ "$rc" -le 1 ] || fail "compare $a/$b failed: $out"
  awk -v v="$out" 'BEGIN { printf "%d\n", v + 0 }'
}

# ---- Start the game ----
"$ZARN" >"$OUT/zarn.stdout" 2>"$OUT/zarn.stderr" &
ZARN_PID=$!

WID=""
for _ in $(seq 1 "$START_TRIES"); do
  kill -0 "$ZARN_PID" 2>/dev/null || { wait "$ZARN_PID"; fail "zarn exited (status $?) before showing its window"; }
  WID=$(timeout 5 xdotool search --onlyvisible --name '^Current Player       ' 2>/dev/null | head -n 1)
  [ -n "$WID" ] && break
  sleep 0.2
done
[ -n "$WID" ] || fail "no visible machine window (titled \"Current Player ...\") within 60 s"
note "window $WID"

geometry=$(xdotool getwindowgeometry "$WID")
echo "$geometry" | grep -q "Position: 0,0" || fail "window is not at 0,0: $geometry"
echo "$geometry" | grep -q "Geometry: 800x600" || fail "window is not 800 x 600: $geometry"

# Each running game has a music folder of its own.
MUSIC_DIR="$XDG_RUNTIME_DIR/korrin-video-slots-$ZARN_PID"
MUSIC="$MUSIC_DIR/belvane1.midi"
[ -s "$MUSIC" ] || fail "the music file $MUSIC was not written at start"

# Let the first paint settle: two shots in a row with the same reels.
shot start
for i in $(seq 1 "$SETTLE_TRIES"); do
  sleep 0.25
  shot before
  [ "$(differing start before "$REEL_AREA")" -eq 0 ] && break
  cp "$OUT/before.png" "$OUT/start.png"
  [ "$i" -lt "$SETTLE_TRIES" ] || fail "the window did not settle within 30 s"
done
rm -f "$OUT/start.png"

# ---- INSERT CREDIT: the credit meter must change ----
# shellcheck disable=SC2086
xdotool mousemove --sync $CREDIT_BUTTON click 1 || fail "xdotool click on INSERT CREDIT failed"
changed=0
for _ in $(seq 1 "$SETTLE_TRIES"); do
  sleep 0.25
  shot credit
  changed=$(differing before credit "$CREDIT_AREA")
  [ "$changed" -gt 0 ] && break
done
[ "$changed" -gt 0 ] || fail "the credit meter did not change within 30 s of INSERT CREDIT"
note "credit meter: $changed pixels changed"

# ---- SPIN: the reels must change ----
# shellcheck disable=SC2086
xdotool mousemove --sync $SPIN_BUTTON click 1 || fail "xdotool click on SPIN failed"
reels=0
for _ in $(seq 1 "$SETTLE_TRIES"); do
  sleep 0.25
  kill -0 "$ZARN_PID" 2>/dev/null || fail "zarn exited during the spin"
  shot after
  reels=$(differing before after "$REEL_AREA")
  [ "$reels" -gt 1000 ] && break
done
note "reel area: $reels pixels changed"
[ "$reels" -gt 1000 ] || fail "the reels did not change within 30 s of SPIN ($reels pixels differ)"

# ---- Clean exit on SIGTERM ----
kill -TERM "$ZARN_PID" || fail "cannot signal zarn"
for _ in $(seq 1 300); do
  kill -0 "$ZARN_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$ZARN_PID" 2>/dev/null; then
  kill -KILL "$ZARN_PID"
  wait "$ZARN_PID" 2>/dev/null
  ZARN_PID=""
  fail "zarn did not exit within 30 s of SIGTERM"
fi
wait "$ZARN_PID"
rc=$?
ZARN_PID=""
[ "$rc" -eq 0 ] || fail "zarn exited with status $rc after SIGTERM"

[ ! -e "$MUSIC_DIR" ] ||
  fail "the music directory $MUSIC_DIR is still there after exit"

# Error lines: only the sound service's own note about the missing device and
# ALSA's library messages are expected.
errors=$(cat "$OUT/zarn.stdout" "$OUT/zarn.stderr" | grep -i 'error' |
  grep -v -e '^zarn: sound is off: ' -e '^ALSA lib ' || true)
[ -z "$errors" ] || fail "zarn printed errors:
$errors"
grep -q '^zarn: sound is off: ' "$OUT/zarn.stderr" ||
  fail "zarn did not report that sound is off with audio driver $SDL_AUDIODRIVER"

# What it saved: slot 1 holds the inserted credit and the spin (or, one press
# in 110, jackpot time instead of it), and the credit adds up.
INI="$XDG_CONFIG_HOME/zarn/marivelslot.ini"
[ -f "$INI" ] || fail "no player record was saved in $INI"
value() { sed -n "s/^$1=//p" "$INI" | head -n 1; }
[ "$(value amountinvested)" = "5000" ] || fail "saved amountinvested is '$(value amountinvested)', not 5000"
games=$(value games)
[ "$games" = "1" ] || [ "$games" = "0" ] || fail "saved games is '$games'"
bank=$(value bank); wager=$(value wager); total=$(value total); jackpots=$(value jackpotbank)
[ -n "$bank" ] && [ -n "$wager" ] && [ -n "$total" ] || fail "the saved record lacks bank, wager or total"
# (A spin that won free spins holds its win in the feature until take win.)
if [ "$games" = "1" ] && [ "$(value howmanyspins)" = "0" ] && [ "$((5000 - wager + total + jackpots))" != "$bank" ]; then
  fail "saved credit $bank is not 5000 - $wager + $total + $jackpots"
fi
note "saved: bank $bank, games $games, wager $wager, total $total"

note "PASS (screenshots in $OUT)"
exit 0
