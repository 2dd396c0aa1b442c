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
# Needs Xvfb and xdotool. DISPLAY may be unset. ZARN_KILL_SEED repeats a run.
set -uo pipefail

ZARN=${1:?usage: run_kill.sh <zarn> [outdir] [rounds]}
OUT=${2:-$PWD/kill-out}
ROUNDS=${3:-4}
SEED=${ZARN_KILL_SEED:-$$}
RANDOM=$SEED

# Controls in window pixels (the window sits at 0,0; no window manager).
ACCEPT="166 287"     # btnaccept of the award offer (over the reels otherwise)
TAKEWIN="440 545"    # Take Win; where it is hidden, the spin button under it
AUTOPLAY="670 543"   # AUTO ON/OFF

fail() {
  echo "kill: FAIL (seed $SEED): $*" >&2
  for f in "$OUT/zarn.stderr" "$OUT/xvfb.log"; do
    [ -s "$f" ] && { echo "---- $(basename "$f") ----" >&2; tail -n 20 "$f" >&2; }
  done
  [ -f "${INI:-}" ] && { echo "---- marivelslot.ini ----" >&2; cat "$INI" >&2; }
  exit 1
}
note() { echo "kill: $*"; }

for tool in Xvfb xdotool timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
[ -x "$ZARN" ] || fail "no executable at $ZARN"
mkdir -p "$OUT" || fail "cannot create $OUT"
rm -f "$OUT"/zarn.stderr "$OUT"/xvfb.log

PRIV=$(mktemp -d "${TMPDIR:-/tmp}/zarn-kill.XXXXXX") || fail "mktemp failed"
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

# A player with credit, the fastest reels, the autoplay notice already seen.
INI="$XDG_CONFIG_HOME/zarn/marivelslot.ini"
mkdir -p "$XDG_CONFIG_HOME/zarn"
cat >"$INI" <<'EOF'
[notice]
autoplay=-1

[player1]
currentplayer=Kim
bank=1000000
amountinvested=1000000
machinepay=2
reelspeed=10
soundonoff=0
EOF

value() { # key: the value in [player1], 0 when missing
  awk -F= -v key="$1" '
    /^\[/ { inside = ($0 == "[player1]") }
    inside && $1 == key { v = $2 }
    END { print (v == "" ? 0 : v) }' "$INI"
}

LASTGAMES=0
check() { # what: the stored record adds up and games did not go back
  local bank featurewin right games
  bank=$(value bank)
  featurewin=$(value featurewin)
  right=$(($(value amountinvested) - $(value wager) + $(value total) + $(value jackpotbank) + $(value betprizes) - $(value gamblelost)))
  games=$(value games)
  [ $((bank + featurewin)) -eq "$right" ] ||
    fail "$1: bank $bank + featurewin $featurewin is not $right"
  [ "$games" -ge "$LASTGAMES" ] || fail "$1: games went back from $LASTGAMES to $games"
  LASTGAMES=$games
  note "$1: bank $bank, featurewin $featurewin, games $games, free spins $(value freespinsplayed)/$(value freespinsawarded), jackpot cell $(value jackpotcell), gamble stake $(value gamblestake)"
}

start() {
  "$ZARN" >/dev/null 2>>"$OUT/zarn.stderr" &
  ZARN_PID=$!
  local wid=""
  for _ in $(seq 1 100); do
    kill -0 "$ZARN_PID" 2>/dev/null || fail "zarn exited before showing its window"
    wid=$(timeout 5 xdotool search --onlyvisible --name '^Current Player       ' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no visible machine window within 20 s"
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
kill -TERM "$ZARN_PID" || fail "cannot signal zarn"
for _ in $(seq 1 50); do
  kill -0 "$ZARN_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$ZARN_PID" 2>/dev/null && fail "zarn did not exit within 5 s of SIGTERM"
wait "$ZARN_PID"
rc=$?
ZARN_PID=""
[ "$rc" -eq 0 ] || fail "zarn exited with status $rc after SIGTERM"
check "ended with SIGTERM"
[ "$LASTGAMES" -gt 0 ] || fail "no game was played"
note "PASS"
exit 0
