#!/usr/bin/env bash
# The command lines of the asset generator and the screenshot scenes parse as
# other Linux tools do:
#   test_tools_cli.sh <zarnassets> <zarnshots>
# --help and -h print a usage to standard output and exit 0, writing nothing
# else; --opt=value and --opt value are the same; an unknown or repeated
# option, a missing value or a stray argument exits 2 with a message on
# standard error and nothing written; a standard output that cannot be written
# (/dev/full) gives a non-zero exit.
set -euo pipefail

ASSETS=${1:?usage: test_tools_cli.sh <zarnassets> <zarnshots>}
SHOTS=${2:?}

fail() { echo "test_tools_cli: FAIL: $*" >&2; exit 1; }
note() { echo "test_tools_cli: $*"; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-cli.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
cd "$TMP"
export QT_QPA_PLATFORM=offscreen

# run PROGRAM ARGS...: exit status in RC, output in out and err; the folder
# must be left as it was (nothing but out and err in it).
run() {
  RC=0
  "$@" >"$TMP/out" 2>"$TMP/err" || RC=$?
  local left
  left=$(find "$TMP" -mindepth 1 ! -name out ! -name err)
  [ -z "$left" ] || fail "'$*' wrote $left"
}

# program, arguments, exit status, standard output starts with, standard error starts with
while IFS='|' read -r prog args want outstart errstart; do
  [ -n "$prog" ] || continue
  case "$prog" in assets) bin=$ASSETS name=zarnassets ;; shots) bin=$SHOTS name=zarnshots ;; esac
  # shellcheck disable=SC2086  # the words of the command line
  run "$bin" $args
  what="$name $args"
  [ "$RC" -eq "$want" ] || fail "'$what' exits $RC, not $want: $(cat "$TMP/err")"
  if [ -n "$outstart" ]; then
    head -n 1 "$TMP/out" | grep -qF -- "$outstart" || fail "'$what' prints $(head -n 1 "$TMP/out")"
    [ ! -s "$TMP/err" ] || fail "'$what' complains: $(cat "$TMP/err")"
  else
    [ ! -s "$TMP/out" ] || fail "'$what' prints $(head -n 1 "$TMP/out")"
  fi
  if [ -n "$errstart" ]; then
    head -n 1 "$TMP/err" | grep -qF -- "$errstart" || fail "'$what' says '$(head -n 1 "$TMP/err")', not '$errstart'"
  fi
  rm -f "$TMP/out" "$TMP/err"
done <<'CASES'
assets|--help|0|Usage: zarnassets|
assets|-h|0|Usage: zarnassets|
assets|--bogus d|2||zarnassets: Unknown option 'bogus'.
assets|--scale=2 --scale 3 d|2||zarnassets: --scale is given more than once.
assets|--sounds-only --sounds-only d|2||zarnassets: --sounds-only is given more than once.
assets|--scale=0 d|2||zarnassets: --scale wants a number above 0 and up to 8.
assets|--scale=abc d|2||zarnassets: --scale wants a number
assets|--icon|2||zarnassets: Missing value after '--icon'.
assets|--sounds-only=yes d|2||zarnassets: Unexpected value after '--sounds-only'.
assets|--sounds-only --icon=x d|2||zarnassets: --sounds-only and --icon exclude each other.
assets|--help d|2||zarnassets: --help takes no other argument.
assets||2||zarnassets: No folder given.
assets|a b|2||zarnassets: Unexpected argument 'b'.
shots|--help|0|Usage: zarnshots|
shots|-h|0|Usage: zarnshots|
shots|--help --help|2||zarnshots: --help is given more than once.
shots|--bogus|2||zarnshots: Unknown option 'bogus'.
shots|--help d|2||zarnshots: --help takes no other argument.
shots||2||zarnshots: No folder given.
shots|a b|2||zarnshots: Unexpected argument 'b'.
CASES
note "help, wrong and repeated options of zarnassets and zarnshots"

# --opt=value and --opt value draw the same icon theme.
"$ASSETS" --icon=io.example.a "$TMP/eq" >/dev/null || fail "zarnassets --icon=NAME DIR"
"$ASSETS" --icon io.example.a "$TMP/sp" >/dev/null || fail "zarnassets --icon NAME DIR"
diff -r "$TMP/eq" "$TMP/sp" >/dev/null || fail "--icon=NAME and --icon NAME differ"
[ -s "$TMP/eq/scalable/apps/io.example.a.svg" ] || fail "no icon written"
rm -rf "$TMP/eq" "$TMP/sp"

# Standard output that cannot be written.
for cmd in "$ASSETS --help" "$SHOTS --help" "$ASSETS --icon=io.example.a $TMP/icons"; do
  rc=0
  # shellcheck disable=SC2086
  $cmd >/dev/full 2>"$TMP/err" || rc=$?
  [ "$rc" -ne 0 ] || fail "'$cmd > /dev/full' exits 0"
  grep -q "cannot write to standard output" "$TMP/err" || fail "'$cmd > /dev/full' says $(cat "$TMP/err")"
done
note "PASS: --opt=value, and a full standard output fails"
