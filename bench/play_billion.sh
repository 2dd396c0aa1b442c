#!/bin/sh
# Plays 10^9 paid spins of the headless machine on two threads without the
# clock stir (25 lines at one coin, payout setting 1 unless given) and prints
# the wall time, the CPU time and the paid spins a second. Minutes: not a test.
#
#   bench/play_billion.sh [build folder] [zarnsim play options ...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
exec "$build/tools/zarnsim" play --spins 1000000000 --threads 2 --no-stir --lines 25 --bet 1 "$@"
