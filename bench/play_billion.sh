#!/bin/sh
# The CPU time of 10^9 paid spins of the headless machine: 25 lines at one
# coin, payout setting 1, two threads, no clock stir (options given after the
# build folder are passed on to zarnsim play). CPU time (user + system, every
# thread) rather than wall time, which a shared machine stretches. Goal: at most
# 110 CPU seconds per 10^9 paid spins; last turn's figure was 225.
#
# By default a tenth of the run is measured and scaled; SPINS=1000000000 plays
# it whole. The same spins without the base-game kernel are measured beside it
# (a fiftieth of the run, scaled). Minutes: not a test.
#
#   bench/play_billion.sh [build folder] [zarnsim play options ...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
spins=${SPINS:-100000000}
zarnsim="$build/tools/zarnsim"

measure() {  # spins, options...: prints "cpu wall"
  n=$1
  shift
  "$zarnsim" play --spins "$n" --threads 2 --no-stir --lines 25 --bet 1 --json "$@" 2>/dev/null |
    sed -n 's/.*"seconds": \([0-9.]*\), "cpu_seconds": \([0-9.]*\),.*/\2 \1/p'
}

echo "zarnsim play, 25 lines x 1 coin, payout setting 1, 2 threads, no stir"
set -- $(measure "$spins" "$@") "$@"
cpu=$1 wall=$2
shift 2
plain=$((spins / 50))
set -- $(measure "$plain" --no-kernel "$@")
awk -v n="$spins" -v cpu="$cpu" -v wall="$wall" -v pn="$plain" -v pcpu="$1" 'BEGIN {
  scale = 1e9 / n
  if (n == 1e9) printf "10^9 paid spins played: %.1f s CPU, %.1f s wall\n", cpu, wall
  else printf "%.0f paid spins played (%.1f s CPU, %.1f s wall), scaled to 10^9:\n", n, cpu, wall
  printf "  CPU seconds per 10^9 paid spins:  %6.1f   (goal <= 110; last turn 225)\n", cpu * scale
  printf "  without the kernel, measured now: %6.1f   (%.0f spins, scaled)\n", pcpu * 1e9 / pn, pn
  printf "  wall seconds per 10^9 paid spins: %6.1f   on this machine as loaded now\n", wall * scale
  printf "  %.1f ns of CPU a paid spin\n", cpu / n * 1e9
}'
