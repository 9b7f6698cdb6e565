#!/usr/bin/env bash
# End-to-end speed: the test cartridge's CPU loop scene (the exerciser run
# back to back) headless, with the recompiled routines and with --interp,
# one after the other. Prints frames per second of each by wall-clock time
# and by the process's CPU time (steadier on a busy machine), their ratio,
# the ratio to the real board's 59.185606, and the recompiled run's "[exec]"
# line.
set -euo pipefail
program=$1 roms=$2 script=$3 frames=${4:-3000}
log=$(mktemp)
times=$(mktemp)
trap 'rm -f "$log" "$times"' EXIT

# Runs the program with the extra options given; prints "wall cpu" seconds.
timed_run() {
  local TIMEFORMAT='%R %U %S'
  { time VSK_RTC="2024-02-29 12:34:56" "$program" --rom-path "$roms" --headless --frames "$frames" \
      --input "$script" "$@" 2>"$log"; } 2>"$times"
  awk '{ printf "%.3f %.3f", $1, $2 + $3 }' "$times"
}

native=$(timed_run)
exec_line=$(grep '^\[exec\]' "$log" || true)
interp=$(timed_run --interp)
awk -v f="$frames" -v n="$native" -v i="$interp" 'BEGIN {
  split(n, nt, " "); split(i, it, " ")
  printf "testcart end to end, %d frames of the CPU loop headless (wall clock; CPU time):\n", f
  printf "  recompiled:  %.2f s, %.0f frames/s; %.2f s, %.0f frames/s, %.1f x real time (target 6000 frames/s)\n",
         nt[1], f / nt[1], nt[2], f / nt[2], f / nt[2] / 59.185606
  printf "  interpreter: %.2f s, %.0f frames/s; %.2f s, %.0f frames/s, %.1f x real time\n",
         it[1], f / it[1], it[2], f / it[2], f / it[2] / 59.185606
  printf "  recompiled / interpreter: %.2f x frames/s by wall clock, %.2f x by CPU time (target 4 x)\n",
         it[1] / nt[1], it[2] / nt[2]
}'
echo "  recompiled run: $exec_line"
