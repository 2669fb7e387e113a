#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the default and asan
# presets and runs every test in both, checks the installed package and the
# Debian package (unpacked, `zevo demo` run from it), runs short discovery,
# memory and SNMP codec benchmarks (the default preset builds bench/), then
# cross-builds the Windows libraries, tools and test program with the mingw
# preset and runs those tests under Wine (scripts/wine-test.sh), and last
# runs the end-to-end table of both builds of the tool (scripts/e2e-table.sh).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

scripts/deps.sh all

# Every file includes the installed headers as <zevo/...>.
scripts/include-style.py --check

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
    # The Debian package of the same build, unpacked into a temporary root,
    # runs `zevo demo` (virtual cards on loopback).
    echo "=== default: Debian package" >&2
    scripts/deb-check.sh build/default
    # The default preset builds bench/ too; one short discovery run keeps it
    # working (loopback only; it measures, it asserts no time).
    echo "=== default: discovery benchmark, short run" >&2
    build/default/bin/bench_discovery --cards 200 --runs 1 --spread-us 20 >/dev/null
    # The same for `zevo probe --broadcast 127.0.N.255` against a small
    # fleet of its own (bench_probe, loopback only), the cards' SNMP agents
    # on port 161 (root): it fails when a card is not reported, or is
    # reached otherwise than its kind says.
    build/default/bin/bench_probe --cards 20 --runs 1 --one-runs 1 >/dev/null
    # The memory of an interface list of cards found by discovery (a fleet of
    # 200 in a child process): it fails when a card is not reported.
    build/default/bin/bench_list_memory --cards 200 >/dev/null
    # The SNMP codec benchmark, one short pass (under a second): before it
    # measures it checks that SNMPPacket and libsnmp encode every message of
    # its sets to the same octets and decode each other's.
    build/default/bin/bench_snmp_codec --benchmark_min_time=0.01 >/dev/null
    # One LANX read and one SNMP GetRequest through the engines to one
    # virtual card next to raw socket exchanges, 200 of each (under a
    # second): it fails when an exchange is not answered.
    build/default/bin/bench_engine_latency --requests 200 --warmup 20 >/dev/null
    echo "=== default: SNMP traffic check (tshark)" >&2
    scripts/snmp-capture.sh build/default
  fi
done

scripts/wine-test.sh

# The end-to-end table of `zevo`: the Linux tool and the installed zevo.exe
# under Wine against the same virtual cards on loopback, outputs compared.
echo "=== e2e table: zevo and zevo.exe" >&2
scripts/e2e-table.sh build/default build/mingw

echo "all tests passed" >&2
