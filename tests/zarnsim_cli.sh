#!/bin/sh
# zarnsim's command line: help in every mode, --opt=value, refusals with
# status 2, a failed write of the output, and a run split in chunk ranges
# whose merge prints the whole run's figures.
#
#   zarnsim_cli.sh ZARNSIM WORKDIR
set -u
zarnsim=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# status EXPECTED DESCRIPTION COMMAND...: the command's exit status.
status() {
  want=$1 what=$2
  shift 2
  "$@" > "$work/out" 2> "$work/err"
  got=$?
  [ "$got" = "$want" ] || fail "$what: status $got, expected $want ($(head -c 200 "$work/err"))"
}

for mode in "" exact play merge; do
  status 0 "zarnsim $mode --help" "$zarnsim" $mode --help
  [ -s "$work/out" ] || fail "zarnsim $mode --help printed nothing"
done
"$zarnsim" --help > "$work/help"
for option in --lines --bet --machinepay --meters --json --spins --seed --threads --chunk --chunks --partial \
              --no-stir --no-kernel --help --version; do
  grep -q -e "$option" "$work/help" || fail "--help does not list $option"
done
status 0 "--version" "$zarnsim" --version

status 0 "--spins=1000 before the mode" "$zarnsim" --spins=1000 play --no-stir --json
grep -q '"spins": 1000,' "$work/out" || fail "--spins=1000 did not play 1000 spins"
status 0 "--lines=5 --bet=2" "$zarnsim" play --spins=2000 --lines=5 --bet=2 --no-stir --json
grep -q '"lines": 5, "bet": 2,' "$work/out" || fail "--lines=5 --bet=2 not taken"

status 2 "a repeated option" "$zarnsim" play --spins 10 --spins 20
grep -q 'given twice' "$work/err" || fail "a repeated option: no message"
status 2 "an unknown option" "$zarnsim" play --spins 10 --bogus
status 2 "an option of another mode" "$zarnsim" exact --spins 10
status 2 "a missing value" "$zarnsim" play --spins
status 2 "no mode" "$zarnsim"
status 2 "an unknown mode" "$zarnsim" plays
status 2 "play without --spins" "$zarnsim" play
status 2 "an empty chunk range" "$zarnsim" play --spins 100 --chunk 10 --chunks 3:3
status 2 "a chunk range past the run" "$zarnsim" play --spins 100 --chunk 10 --chunks 5:11

# Standard output that cannot be written is a failure.
if [ -w /dev/full ]; then
  "$zarnsim" play --spins 1000 --no-stir > /dev/full 2> "$work/err"
  [ $? -ne 0 ] || fail "play > /dev/full exited 0"
  "$zarnsim" --help > /dev/full 2> /dev/null
  [ $? -ne 0 ] || fail "--help > /dev/full exited 0"
fi

# A run of four chunks, whole and in three ranges merged: the same figures
# (only the cost differs: seconds, CPU seconds, spins a second, threads).
run="--spins 400000 --chunk 100000 --seed 3 --machinepay 2 --no-stir --json"
figures() { sed -e 's/"threads": [0-9]*, //' -e 's/, "seconds": .*}$/}/' "$1"; }
"$zarnsim" play $run > "$work/whole.json" 2> /dev/null || fail "the whole run"
"$zarnsim" play $run --chunks 0:1 --partial "$work/a" > /dev/null 2>&1 || fail "chunks 0:1"
"$zarnsim" play $run --chunks 1:3 --partial "$work/b" > /dev/null 2>&1 || fail "chunks 1:3"
"$zarnsim" play $run --chunks=3:4 --partial="$work/c" > /dev/null 2>&1 || fail "chunks 3:4"
status 0 "merge" "$zarnsim" merge --json "$work/c" "$work/a" "$work/b"
cp "$work/out" "$work/merged.json"
[ "$(figures "$work/whole.json")" = "$(figures "$work/merged.json")" ] ||
  fail "merged figures differ: $(figures "$work/whole.json") / $(figures "$work/merged.json")"
status 1 "a merge with a gap" "$zarnsim" merge "$work/a" "$work/c"
grep -q 'missing chunks 1:3' "$work/err" || fail "a gap: $(cat "$work/err")"
status 1 "a merge with a range twice" "$zarnsim" merge "$work/a" "$work/b" "$work/b" "$work/c"
grep -q 'overlap' "$work/err" || fail "an overlap: $(cat "$work/err")"
status 1 "a merge of a missing file" "$zarnsim" merge "$work/a" "$work/nothing"

[ $failures -eq 0 ] && echo "all zarnsim command-line checks passed"
[ $failures -eq 0 ]
