#!/usr/bin/env bash
# Runs recomp_scale_bench, then compiles its output the way the build does
# (one object per file, JOBS at once, -O2) and prints the compile's CPU time
# (user + system of the compilers) and wall time.
#   recomp_scale_bench.sh BENCH ROM_DIR SOURCE_DIR CXX [FILES] [JOBS] [EVERY]
# EVERY n > 1 compiles every n-th routines file only (a sample of the
# program) and scales its CPU time by the routines' bytes, for a quick
# figure; the entry table and the helpers (seconds) are then left out.
set -euo pipefail
bench=$1 roms=$2 src=$3 cxx=$4 files=${5:-128} jobs=${6:-6} every=${7:-1}
# CPU-minutes of a game-sized compile: the target, and the figure when it was set.
target_minutes=30 baseline_minutes=78
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bench" "$roms" "$out" "$files"
if [ "$every" -gt 1 ]; then
  ls "$out"/routines_*.cpp | awk -v n="$every" '(NR - 1) % n == 0' >"$out/sample.list"
  all=$(cat "$out"/routines_*.cpp | wc -c)
else
  ls "$out"/*.cpp >"$out/sample.list"
  all=$(cat "$out"/*.cpp | wc -c)
fi
# The children's user and system time so far, from the second line of
# `times` written by this shell (in a command substitution it would be a
# subshell's, without children).
children_cpu() {
  awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$1"
}
times >"$out/times.before"
start=$(date +%s.%N)
xargs -P "$jobs" -I{} "$cxx" -std=c++20 -O2 -w -I "$src/runtime" -c {} -o {}.o <"$out/sample.list"
end=$(date +%s.%N)
times >"$out/times.after"
cpu=$(echo "$(children_cpu "$out/times.after") - $(children_cpu "$out/times.before")" | bc)
sample=$(xargs cat <"$out/sample.list" | wc -c)
awk -v cpu="$cpu" -v all="$all" -v sample="$sample" -v wall="$(echo "$end - $start" | bc)" -v jobs="$jobs" \
    -v objs="$(du -cb "$out"/*.o | tail -1 | cut -f1)" -v t="$target_minutes" -v b="$baseline_minutes" 'BEGIN {
  scale = all / sample
  printf "  compile (-O2): %.1f CPU-minutes (target at most %d, baseline %d), %.0f s wall with %d jobs", \
         cpu * scale / 60, t, b, wall, jobs
  if (scale > 1.001) printf ", from a sample of %.0f%% of the bytes", 100 / scale
  printf "; objects %d bytes\n", objs * scale
}'
