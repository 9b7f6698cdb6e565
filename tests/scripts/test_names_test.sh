#!/usr/bin/env bash
# Every test the build registers has a plain name: letters, digits and
# _ . / - only. A parameter's printed value in a name (its bytes, a
# pointer) differs from one build to the next, and blanks or '#' in it
# cannot be picked with ctest -R.
set -euo pipefail
ctest="$1"
build="$2"
names="$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
if [ -z "$names" ]; then
  echo "ctest lists no tests in $build"
  exit 1
fi
bad="$(grep -v '^[A-Za-z0-9_./-]*$' <<<"$names" || true)"
if [ -n "$bad" ]; then
  echo "test names that are not plain:"
  echo "$bad"
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all plain"
