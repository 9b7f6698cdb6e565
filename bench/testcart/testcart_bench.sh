#!/usr/bin/env bash
# End-to-end speed: the test cartridge's CPU loop scene (the exerciser run
# back to back) headless, with the recompiled routines and with --interp,
# one after the other. Prints frames per second of each, their ratio, the
# ratio to the real board's 59.185606, and the recompiled run's "[exec]" line.
set -euo pipefail
program=$1 roms=$2 script=$3 frames=${4:-3000}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs the program with the extra options given; prints its wall-clock seconds.
timed_run() {
  local start end
  start=$(date +%s.%N)
  VSK_RTC="2024-02-29 12:34:56" "$program" --rom-path "$roms" --headless --frames "$frames" --input "$script" \
    "$@" 2>"$log"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

native=$(timed_run)
exec_line=$(grep '^\[exec\]' "$log" || true)
interp=$(timed_run --interp)
awk -v f="$frames" -v n="$native" -v i="$interp" 'BEGIN {
  printf "testcart end to end, %d frames of the CPU loop headless:\n", f
  printf "  recompiled:  %.2f s, %.0f frames/s, %.1f x real time (target 6000 frames/s)\n", n, f / n, f / n / 59.185606
  printf "  interpreter: %.2f s, %.0f frames/s, %.1f x real time\n", i, f / i, f / i / 59.185606
  printf "  recompiled / interpreter: %.2f x frames/s (target 4 x)\n", i / n
}'
echo "  recompiled run: $exec_line"
