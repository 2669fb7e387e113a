#!/usr/bin/env bash
# Installs a build into a temporary prefix and builds a program against it,
# once through the CMake package (find_package(ZevoApi)) and once through
# pkg-config (zevo_api.pc). Each includes <zevo/zevo.h> and every installed
# header together, with only the prefix's include/ on its path, and runs
# with the prefix's libraries and transport module. Every installed header
# is also compiled on its own. Then builds and runs the examples/ programs
# against the same prefix and virtual cards.
#
#   scripts/install-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)

# The programs open a discovery socket and send nothing; should one ever
# send, it stays on loopback.
export ZEVO_UDP_LOOPBACK_ONLY=1 ZEVO_UDP_BROADCAST=127.0.0.255

cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(dirname "$(find "$prefix" -name zevo_api.pc | head -1)")
pc() { PKG_CONFIG_PATH="$pcdir" pkg-config --define-variable=prefix="$prefix" "$@" zevo_api; }
libdir=$(pc --variable=libdir)
moduledir=$(pc --variable=moduledir)
run() { LD_LIBRARY_PATH="$libdir:${LD_LIBRARY_PATH:-}" ZEVO_MODULE_PATH="$moduledir" "$@"; }

# CMake package.
cmake -S tests/install -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" -j "$jobs" >/dev/null
run "$work/cmake/install_check"

# pkg-config: the same program with the flags the .pc file gives.
includedir=$(pc --variable=includedir)
headers=$(cd "$includedir" && find zevo -name '*.h' | LC_ALL=C sort)
if ! grep -qx 'zevo/zevo.h' <<<"$headers"; then
  echo "install check: no zevo/zevo.h under $includedir" >&2
  exit 1
fi
sed 's/.*/#include <&>/' <<<"$headers" >"$work/all_headers.cpp"
# shellcheck disable=SC2046
c++ -std=c++17 -Wall -Werror tests/install/main.cpp "$work/all_headers.cpp" $(pc --cflags --libs) -o "$work/pc_check"
run "$work/pc_check"

# Each header on its own.
cflags=$(pc --cflags)
export cflags
xargs -P "$jobs" -I{} sh -c 'printf "#include <%s>\n" "$1" | c++ -std=c++17 -Wall -Werror -fsyntax-only $cflags -x c++ - || { echo "install check: $1 does not compile on its own" >&2; exit 255; }' sh {} <<<"$headers"
# The programs of examples/, built against the same prefix and run against
# virtual cards.
scripts/examples-check.sh "$prefix"
echo "install check passed ($(wc -l <<<"$headers") headers)" >&2
