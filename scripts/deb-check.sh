#!/usr/bin/env bash
# Makes the Debian package of a build (cpack -G DEB), checks that it
# declares its dependencies and holds the libraries, the transport module
# and the tools, unpacks it into a temporary root (dpkg-deb -x) and runs
# `zevo demo` from there: virtual cards on loopback, discovery and one card's
# settings against them.
#
#   scripts/deb-check.sh BUILD_DIR    (the package stays in BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/default}" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

rm -f "$build"/zevo-api_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb=$(ls "$build"/zevo-api_*.deb)
echo "deb check: $(basename "$deb")" >&2

depends=$(dpkg-deb -f "$deb" Depends)
if ! grep -q 'libc6' <<<"$depends"; then
  echo "deb check: the package declares no dependency on the C library: '$depends'" >&2
  exit 1
fi

dpkg-deb -x "$deb" "$root"
# find_one NAME [PATH_PATTERN]: the one file of that name (under a path
# matching the pattern, when given).
find_one() {
  local found
  found=$(find "$root" -name "$1" -path "${2:-*}" \( -type f -o -type l \) | head -1)
  if [ -z "$found" ]; then
    echo "deb check: the package holds no $1" >&2
    exit 1
  fi
  echo "$found"
}
zevo=$(find_one zevo '*/bin/zevo')
find_one zevo-sim '*/bin/zevo-sim' >/dev/null
find_one zevo.1 >/dev/null
find_one zevo '*/bash-completion/completions/zevo' >/dev/null
find_one zevo.h >/dev/null
find_one ZevoApiConfig.cmake >/dev/null
find_one zevo_api.pc >/dev/null
libdir=$(dirname "$(find_one 'libzevo_api.so.*')")
moduledir=$(dirname "$(find_one 'netsub_udp.so')")

# The unpacked package is not where it would be installed: its libraries and
# its module directory are named here. The demo keeps to loopback itself;
# ZEVO_UDP_LOOPBACK_ONLY makes sure.
LD_LIBRARY_PATH="$libdir" ZEVO_MODULE_PATH="$moduledir" ZEVO_UDP_LOOPBACK_ONLY=1 \
  "$zevo" demo >"$root/demo.out"
if ! grep -q '^zevo demo: the settings of ' "$root/demo.out"; then
  echo "deb check: zevo demo showed no card's settings:" >&2
  cat "$root/demo.out" >&2
  exit 1
fi
echo "deb check passed (Depends: $depends)" >&2
