#!/usr/bin/env bash
# Installs a build into a temporary prefix and builds a program against it,
# once through the CMake package and once through pkg-config, then builds
# and runs the examples/ programs against it.
#
#   scripts/install-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S tests/install -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" "$work/cmake/install_check"

# pkg-config: the same program with the flags the .pc file gives.
pcdir=$(dirname "$(find "$prefix" -name zevo_api.pc | head -1)")
flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --define-variable=prefix="$prefix" --cflags --libs zevo_api)
# shellcheck disable=SC2086
c++ -std=c++17 tests/install/main.cpp $flags -o "$work/pc_check"
LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}" "$work/pc_check"
# The programs of examples/, built against the same prefix and run against
# virtual cards.
scripts/examples-check.sh "$prefix"
echo "install check passed" >&2
