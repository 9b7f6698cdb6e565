#!/bin/sh
# Runs recomp_scale_bench, then compiles its output the way the build does
# (one object per file, JOBS at once) and prints the compile time.
#   recomp_scale_bench.sh BENCH ROM_DIR SOURCE_DIR CXX [FILES] [JOBS]
set -eu
bench=$1 roms=$2 src=$3 cxx=$4 files=${5:-128} jobs=${6:-6}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$bench" "$roms" "$out" "$files"
start=$(date +%s.%N)
ls "$out"/*.cpp | xargs -P "$jobs" -I{} "$cxx" -std=c++20 -O2 -w -I "$src/runtime" -c {} -o {}.o
end=$(date +%s.%N)
echo "  compile: $(echo "$end - $start" | bc) s with $jobs jobs (-O2), objects $(du -cb "$out"/*.o | tail -1 | cut -f1) bytes"
