#!/usr/bin/env bash
# End-to-end speed: the test cartridge's CPU loop scene (the exerciser run
# back to back) headless, interpreter only. Prints frames per second and the
# ratio to the real board's 59.185606.
set -euo pipefail
program=$1 roms=$2 script=$3 frames=${4:-3000}
start=$(date +%s.%N)
"$program" --rom-path "$roms" --headless --frames "$frames" --input "$script" 2>/dev/null
end=$(date +%s.%N)
awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN {
  t = e - s
  printf "testcart: %d frames of the CPU loop in %.2f s: %.0f frames/s, %.1f x real time\n", f, t, f / t, f / t / 59.185606
}'
