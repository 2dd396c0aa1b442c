#!/bin/sh
# zarnsoak parses its command line like other tools: --opt=value, --help with
# status 0, a repeated or unknown option refused with status 2, and a failed
# write to stdout not taken for success.
z="$1"
failed=0
expect() {
  want=$1
  shift
  "$z" "$@" > "$out" 2> "$err"
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "zarnsoak $*: exit $got, expected $want"
    sed 's/^/  /' "$err"
    failed=1
  fi
}
outfile=$(mktemp) err=$(mktemp)
trap 'rm -f "$outfile" "$err"' EXIT
out=$outfile

expect 0 --help
grep -q -- '--feature-rich' "$out" || { echo "--help does not describe --feature-rich"; failed=1; }
[ -s "$err" ] && { echo "--help wrote to stderr"; failed=1; }
expect 0 -h
expect 0 --games=2 --seed=7
grep -q '^seed 7$' "$out" || { echo "--seed=7 was not taken"; failed=1; }
grep -q '^games 2,' "$out" || { echo "--games=2 was not taken"; failed=1; }
expect 0 --games 2 --seed 7 --json --feature-rich --plant=none
expect 2 --games=2 --games=3
expect 2 --seed=1 -s 2
expect 2 --json --json
expect 2 --bogus
expect 2 --games=none
expect 2 --games=0
expect 2 --seed=-1
expect 2 --plant=nothing
expect 2 --json=yes
expect 2 --games
expect 2 stray
out=/dev/full
expect 3 --games=2 --seed=7
expect 3 --help
exit $failed
