#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are
# missing. As root it runs apt-get; as another user it names the packages to
# install and fails.
#
#   scripts/deps.sh [build|test|mingw|wine|all]    (default: all)
#
# all is what scripts/test.sh needs, Wine included; wine is the cross-build
# with Wine, for scripts/wine-test.sh.
set -euo pipefail

want=${1:-all}

build_pkgs=(cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
            nlohmann-json3-dev libcli11-dev libsnmp-dev)
# The mingw preset builds the googletest sources for its test program.
mingw_pkgs=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest)
# wine64 runs that test program (scripts/wine-run.sh).
wine_pkgs=(wine64)
# Net-SNMP's agent and tools are the SNMP interop peer; tshark checks the
# captured SNMP traffic. groff formats the manual pages; GLib is the main
# loop of one of the examples/ programs; dpkg-dev (dpkg-shlibdeps) and file
# make the Debian package.
test_pkgs=(python3 iproute2 snmpd snmp tshark groff-base libglib2.0-dev dpkg-dev file)

case "$want" in
  build) pkgs=("${build_pkgs[@]}") ;;
  mingw) pkgs=("${mingw_pkgs[@]}") ;;
  wine)  pkgs=("${mingw_pkgs[@]}" "${wine_pkgs[@]}") ;;
  test)  pkgs=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  all)   pkgs=("${build_pkgs[@]}" "${test_pkgs[@]}" "${mingw_pkgs[@]}" "${wine_pkgs[@]}") ;;
  *) echo "usage: $0 [build|test|mingw|wine|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}" >&2
  echo "install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# tshark's package asks whether non-root users may capture; they may not.
echo 'wireshark-common wireshark-common/install-setuid boolean false' | debconf-set-selections
if ! apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/zevo-apt.log 2>&1; then
  apt-get update >>/tmp/zevo-apt.log 2>&1
  apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/zevo-apt.log 2>&1 || {
    tail -20 /tmp/zevo-apt.log >&2
    exit 1
  }
fi
