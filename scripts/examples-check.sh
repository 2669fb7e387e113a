#!/usr/bin/env bash
# Builds the programs of examples/ against an installed prefix (through the
# CMake package) and runs each against a fleet of virtual cards on loopback:
# each must list the cards and read one card's settings.
#
#   scripts/examples-check.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$1
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cmake -S examples -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/build" >/dev/null

export LD_LIBRARY_PATH="$prefix/lib:${LD_LIBRARY_PATH:-}"
export ZEVO_MODULE_PATH="$prefix/lib/zevo"
# Nothing leaves loopback, whatever the list says.
export ZEVO_UDP_LOOPBACK_ONLY=1

# The fleet prints its ready line (ready BROADCAST PORT COUNT) once it answers.
mkfifo "$work/ready"
"$prefix/bin/zevo-sim" --count 6 --seconds 300 --exit-with-parent >"$work/ready" &
sim_pid=$!
read -r -t 30 word broadcast _ <"$work/ready" || true
if [ "${word:-}" != ready ]; then
  echo "examples check: the virtual cards did not start" >&2
  exit 1
fi
case $broadcast in
  127.*.255) ;;
  *) echo "examples check: not a loopback broadcast address: $broadcast" >&2; exit 1 ;;
esac

for program in discover discover_glib; do
  out=$("$work/build/$program" "$broadcast") || {
    echo "examples check: $program failed" >&2
    printf '%s\n' "$out" >&2
    exit 1
  }
  if ! grep -q '^card 0000480' <<<"$out" || ! grep -q 'TCPIP.Basic.dwIPAddress = 127\.' <<<"$out"; then
    echo "examples check: $program did not list the cards and read one" >&2
    printf '%s\n' "$out" >&2
    exit 1
  fi
done
# Without a broadcast list the examples refuse to run (usage, exit status 2).
status=0
env -u ZEVO_UDP_BROADCAST "$work/build/discover" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || { echo "examples check: discover ran without a broadcast list" >&2; exit 1; }
echo "examples check passed" >&2
