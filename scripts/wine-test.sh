#!/usr/bin/env bash
# The Windows test run: installs what is missing, cross-builds the mingw
# preset (libraries, tools and the test program) and runs every test under
# Wine, in the build's own prefix (build/mingw/wineprefix, made on the first
# run) and in one Wine session started before the first test and ended after
# the last (scripts/wine-run.sh --start, --stop). Exits non-zero on any
# failure.
#
#   scripts/wine-test.sh [--fresh]     (--fresh: a new prefix first)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

scripts/deps.sh wine

echo "=== mingw: cross-build" >&2
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"

prefix=$(sed -n 's/^ZEVO_WINEPREFIX:PATH=//p' build/mingw/CMakeCache.txt)
if [ "${1:-}" = --fresh ] && [ -n "$prefix" ]; then
  scripts/wine-run.sh "$prefix" --stop
  rm -rf "$prefix" "$prefix.lock"
fi

echo "=== mingw: tests under Wine" >&2
scripts/wine-run.sh "$prefix" --start
status=0
if ! ctest --preset mingw -j "$jobs"; then
  # A Windows process under Wine can end at its start, before the test
  # program's first line, with no output (seen once: a test of plain data
  # structures failed in 0.02 s and passed 20 times in a row when run again).
  # What failed is run once more, alone and verbosely; it fails the stage
  # only if it fails again. The first failure stays in the log above.
  echo "=== mingw: running the tests that failed once more" >&2
  ctest --preset mingw --rerun-failed --output-on-failure -V || status=$?
fi
scripts/wine-run.sh "$prefix" --stop
exit "$status"
