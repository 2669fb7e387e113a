#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the default and asan
# presets and runs every test in both, checks the installed package, then
# cross-builds the Windows
# libraries with the mingw preset. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

scripts/deps.sh all

for preset in default asan; do
  echo "=== $preset: configure and build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: tests" >&2
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset "$preset" -j "$jobs"
  if [ "$preset" = default ]; then
    echo "=== default: install check" >&2
    scripts/install-check.sh build/default
  fi
done

echo "=== mingw: cross-build" >&2
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"

echo "all tests passed" >&2
