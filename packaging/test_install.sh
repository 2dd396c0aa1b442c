#!/usr/bin/env bash
# Installs the built game into a temporary prefix and checks what a desktop and
# a distribution see:
#   test_install.sh <build folder> <source folder> <application id> <version> <screenshots folder> <screenshots URL>
# the exact file set; icons of the right sizes; desktop-file-validate and
# appstreamcli validate --pedantic without a remark; the entry, metainfo and
# icon naming each other; the metainfo's screenshots kept in the repository
# among the scenes zarnshots takes; the help page; the manual pages formatting without warnings; no path into the
# source or build tree in the programs; --version, --help and a wrong option of
# the installed zarn, without a display and with one that does not answer;
# and a real start of the installed zarn on its own Xvfb
# (window class as the entry says, window icon, settings written, clean exit).
set -euo pipefail

BUILD=${1:?usage: test_install.sh <build> <source> <id> <version> <screenshots> <screenshots URL>}
SRC=${2:?}
ID=${3:?}
VERSION=${4:?}
SHOTS=${5:?}
SHOTS_URL=${6:?}

fail() { echo "test_install: FAIL: $*" >&2; exit 1; }
# grep that reads all of its input (grep -q would end a pipe early under pipefail).
has() { grep "$@" >/dev/null; }
note() { echo "test_install: $*"; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-install.XXXXXX")
XVFB_PID=""
ZARN_PID=""
# shellcheck disable=SC2317  # called through the EXIT trap
cleanup() {
  set +e
  [ -n "$ZARN_PID" ] && kill -KILL "$ZARN_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill -TERM "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

P="$TMP/prefix"
cmake --install "$BUILD" --prefix "$P" >"$TMP/install.log" || { cat "$TMP/install.log" >&2; fail "cmake --install"; }

# ---- The file set ----
expected=(
  bin/zarn
  bin/zarnsim
  "share/applications/$ID.desktop"
  "share/metainfo/$ID.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$ID.svg"
  "share/icons/hicolor/symbolic/apps/$ID-symbolic.svg"
  share/man/man6/zarn.6
  share/man/man6/zarnsim.6
  share/doc/zarn/copyright
  share/doc/zarn/changelog
  share/help/C/zarn/index.html
)
for px in 16 22 24 32 48 64 128 256 512; do expected+=("share/icons/hicolor/${px}x${px}/apps/$ID.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$P" && find . ! -type d | sed 's|^\./||' | sort) \
  || fail "installed files differ from the expected set (< expected, > installed)"
note "${#expected[@]} files installed"

for px in 16 22 24 32 48 64 128 256 512; do
  file "$P/share/icons/hicolor/${px}x${px}/apps/$ID.png" | has "PNG image data, $px x $px, 8-bit/color RGBA" \
    || fail "icon ${px}x${px} is not a $px x $px RGBA PNG"
done
grep -q '<svg' "$P/share/icons/hicolor/scalable/apps/$ID.svg" || fail "the scalable icon is no SVG"
grep -q 'viewBox="0 0 16 16"' "$P/share/icons/hicolor/symbolic/apps/$ID-symbolic.svg" \
  || fail "the symbolic icon is no 16 x 16 SVG"

# ---- Validators, and the names that tie entry, metainfo, icon and window together ----
desktop="$P/share/applications/$ID.desktop"
metainfo="$P/share/metainfo/$ID.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate remarks: $out"
out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
echo "$out" | has "Validation was successful\.$" || fail "appstreamcli validate remarks: $out"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Icon)" = "$ID" ] || fail "Icon= is not $ID"
[ "$(key Exec)" = "zarn" ] || fail "Exec= is not zarn"
# One window per player folder: desktops offer no "new window" for it. Debian
# 12's validator knows no SingleMainWindow yet; its desktop reads this key.
[ "$(key X-GNOME-SingleWindow)" = "true" ] || fail "X-GNOME-SingleWindow= is not true"
grep -q "<id>$ID</id>" "$metainfo" || fail "metainfo id is not $ID"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo has no release $VERSION"
grep -q '<content_attribute id="money-gambling">moderate</content_attribute>' "$metainfo" \
  || fail "metainfo does not rate the play-money gambling"
for type in homepage bugtracker help vcs-browser; do
  grep -q "<url type=\"$type\">https://" "$metainfo" || fail "metainfo has no $type URL"
done
# The screenshots are files of the repository, named by their raw address.
urls=$(sed -n 's|.*<image[^>]*>\([^<]*\)</image>.*|\1|p' "$metainfo")
[ "$(echo "$urls" | wc -l)" -ge 2 ] || fail "fewer than two screenshots in the metainfo"
for u in $urls; do
  [ "${u%/*}" = "$SHOTS_URL" ] || fail "screenshot $u is not under $SHOTS_URL"
  s=${u##*/}
  file "$SRC/docs/screenshots/$s" | has "PNG image data, 800 x 600" \
    || fail "screenshot $s is not an 800 x 600 picture in docs/screenshots/"
  [ -f "$SHOTS/$s" ] || fail "screenshot $s is not among the scenes zarnshots took"
done
help="$P/share/help/C/zarn/index.html"
grep -q '<title>Zarn help</title>' "$help" || fail "the help page has no title"
for part in play features options limits keys access; do
  grep -q "id=\"$part\"" "$help" || fail "the help page has no part '$part'"
done

# ---- Manual pages ----
for m in zarn zarnsim; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$P/share/man/man6/$m.6" 2>&1 >/dev/null) \
    || fail "man $m.6 failed: $out"
  [ -z "$out" ] || fail "man $m.6 warnings: $out"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$P/share/man/man6/zarn.6" 2>/dev/null | has -- "--version" \
  || fail "zarn.6 does not describe --version"

# ---- Nothing read from the source or build tree ----
for prog in zarn zarnsim; do
  if readelf -d "$P/bin/$prog" | grep -E "R(UN)?PATH" | has -e "$BUILD" -e "$SRC"; then
    fail "$prog keeps a library path into the build or source tree"
  fi
  if readelf -p .rodata "$P/bin/$prog" 2>/dev/null | has -F -e "$(realpath "$BUILD")" -e "$(realpath "$SRC")"; then
    fail "$prog holds a path into the build or source tree"
  fi
done

# ---- The command line of the installed program (no display needed) ----
ENVRUN=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen)
[ "$("${ENVRUN[@]}" "$P/bin/zarn" --version)" = "zarn $VERSION" ] || fail "zarn --version"
"${ENVRUN[@]}" "$P/bin/zarn" --help | has "^Usage: zarn" || fail "zarn --help"
set +e
"${ENVRUN[@]}" "$P/bin/zarn" --no-such-option >"$TMP/out" 2>"$TMP/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a wrong option exits $rc, not 2"
rc=0
"${ENVRUN[@]}" "$P/bin/zarn" --help >/dev/full 2>"$TMP/err" || rc=$?
[ "$rc" -ne 0 ] && has "cannot write to standard output" "$TMP/err" || fail "zarn --help > /dev/full exits $rc"
[ ! -s "$TMP/out" ] && [ "$(wc -l <"$TMP/err")" -eq 1 ] || fail "a wrong option does not print one line"
# Without a display (and no platform named) one line and exit 1, not Qt's abort.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$P/bin/zarn" >"$TMP/out" 2>"$TMP/err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "zarn without a display exits $rc, not 1"
[ ! -s "$TMP/out" ] && [ "$(wc -l <"$TMP/err")" -eq 1 ] && has "^zarn: no display: set DISPLAY or WAYLAND_DISPLAY" "$TMP/err" \
  || fail "zarn without a display does not say so in one line: $(cat "$TMP/err")"
# A display left over from a session that ended (an X display nobody serves,
# a Wayland socket nobody listens on): one line and exit 1 as well.
n=150
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])' "$TMP/wayland-dead"
for stale in "DISPLAY=:$n" "WAYLAND_DISPLAY=$TMP/wayland-dead" "DISPLAY=:$n WAYLAND_DISPLAY=wayland-none"; do
  set +e
  # shellcheck disable=SC2086  # the variables of the case
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$TMP" $stale "$P/bin/zarn" >"$TMP/out" 2>"$TMP/err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "zarn with $stale exits $rc, not 1: $(cat "$TMP/err")"
  [ ! -s "$TMP/out" ] && [ "$(wc -l <"$TMP/err")" -eq 1 ] && has "^zarn: cannot open the display: " "$TMP/err" \
    || fail "zarn with $stale does not say so in one line: $(cat "$TMP/err")"
done
# zarnsim: --help and --version exit 0, a wrong use exits 2.
[ "$("$P/bin/zarnsim" --version)" = "zarnsim $VERSION" ] || fail "zarnsim --version"
"$P/bin/zarnsim" --help | has "^usage: zarnsim exact" || fail "zarnsim --help"
for wrong in "" "--bogus" "exact --bogus" "play" "--help extra"; do
  set +e
  # shellcheck disable=SC2086  # the words of a wrong command line
  "$P/bin/zarnsim" $wrong >"$TMP/out" 2>"$TMP/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] && [ ! -s "$TMP/out" ] && [ -s "$TMP/err" ] || fail "zarnsim '$wrong' exits $rc, not 2 with a message"
done
note "command line: --version, --help, wrong option, no display, a stale display; zarnsim --help, --version, wrong use"

# ---- A real start of the installed program on its own X server ----
mkdir -m 700 "$TMP/home" "$TMP/runtime"
exec 3>"$TMP/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$TMP/displayfd" ] && break
  sleep 0.1
done
DISPLAY=":$(tr -dc '0-9' <"$TMP/displayfd")"
[ "$DISPLAY" != ":" ] || fail "Xvfb did not start"
export DISPLAY
env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/runtime" \
  "$P/bin/zarn" >"$TMP/zarn.log" 2>&1 &
ZARN_PID=$!
WID=""
for _ in $(seq 1 100); do
  kill -0 "$ZARN_PID" 2>/dev/null || { cat "$TMP/zarn.log" >&2; fail "installed zarn ended at start"; }
  WID=$(xdotool search --onlyvisible --name '^Current Player' 2>/dev/null | head -n 1 || true)
  [ -n "$WID" ] && break
  sleep 0.2
done
[ -n "$WID" ] || fail "installed zarn showed no window within 20 s"
class=$(xprop -id "$WID" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
[ "$class" = "$(key StartupWMClass)" ] || fail "window class '$class' is not StartupWMClass=$(key StartupWMClass)"
icons=$(xprop -id "$WID" _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | tr '\n' ' ')
for px in 16 32 48 128; do
  echo "$icons" | has "Icon ($px x $px)" || fail "window icon lacks $px x $px: $icons"
done
kill -TERM "$ZARN_PID"
rc=0
wait "$ZARN_PID" || rc=$?
ZARN_PID=""
[ "$rc" -eq 0 ] || { cat "$TMP/zarn.log" >&2; fail "installed zarn exited $rc after SIGTERM"; }
[ -s "$TMP/home/.config/zarn/marivelslot.ini" ] || fail "installed zarn wrote no settings"
note "installed zarn ran: window class $class, icons $icons"
note "PASS"
