#!/usr/bin/env bash
# Runs the SNMP interop tests while tshark captures the loopback traffic on
# UDP port 161, then checks the capture with tshark's SNMP dissector:
#   - at least one request to port 161 was captured;
#   - every datagram on port 161 was decoded as SNMP;
#   - none carries a malformed-packet or error-level expert flag.
#
#   scripts/snmp-capture.sh [BUILD_DIR]          (default: build/default)
#   ZEVO_SNMP_CAPTURE_TESTS   ctest regex of the tests to run
#                             (default: the snmpd interop tests, the SNMP
#                             engine's conversations against snmpd and the
#                             virtual cards' SNMP agent tests)
#   ZEVO_SNMP_CAPTURE_KEEP    a path to keep the capture file at
#
# Capturing needs root; as another user it says so and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
regex=${ZEVO_SNMP_CAPTURE_TESTS:-'Snmpd|SimSnmp|SNMPEngineInterop'}

if [ "$(id -u)" -ne 0 ]; then
  echo "snmp-capture: capturing on lo needs root; skipped" >&2
  exit 0
fi
for tool in dumpcap tshark ctest; do
  command -v "$tool" >/dev/null || { echo "snmp-capture: $tool not found (scripts/deps.sh test)" >&2; exit 1; }
done

tmp=$(mktemp -d)
cap="$tmp/snmp.pcapng"
capture_pid=
cleanup() {
  if [ -n "$capture_pid" ] && kill -0 "$capture_pid" 2>/dev/null; then
    kill -INT "$capture_pid" 2>/dev/null || true
    wait "$capture_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# dumpcap is tshark's capture engine.
dumpcap -i lo -f 'udp port 161' -w "$cap" -q 2>"$tmp/dumpcap.log" &
capture_pid=$!
# The capture runs once dumpcap says so.
for _ in $(seq 200); do
  grep -q 'Capturing on' "$tmp/dumpcap.log" && break
  kill -0 "$capture_pid" 2>/dev/null || { cat "$tmp/dumpcap.log" >&2; exit 1; }
  sleep 0.05
done
grep -q 'Capturing on' "$tmp/dumpcap.log" || { echo "snmp-capture: dumpcap did not start" >&2; exit 1; }

echo "=== snmp-capture: tests matching '$regex'" >&2
ctest --test-dir "$build" -R "$regex" --output-on-failure -j 4

# libpcap hands packets over in blocks that are retired after a time-out of
# up to a second; stopping earlier would lose the last block.
sleep 2
kill -INT "$capture_pid"
wait "$capture_pid" || true
capture_pid=
if [ -n "${ZEVO_SNMP_CAPTURE_KEEP:-}" ]; then cp "$cap" "$ZEVO_SNMP_CAPTURE_KEEP"; fi

count() { tshark -r "$cap" -Y "$1" 2>/dev/null | wc -l; }
on_port=$(count 'udp.port == 161')
snmp=$(count 'snmp')
requests=$(count 'snmp && udp.dstport == 161')
bad=$(tshark -r "$cap" -Y 'udp.port == 161 && (_ws.malformed || _ws.expert.severity >= 8388608)' 2>/dev/null || true)

echo "snmp-capture: $on_port datagrams on port 161, $snmp decoded as SNMP, $requests requests" >&2
status=0
if [ "$requests" -eq 0 ]; then
  echo "snmp-capture: no SNMP request was captured" >&2
  status=1
fi
if [ "$snmp" -ne "$on_port" ]; then
  echo "snmp-capture: $((on_port - snmp)) datagrams on port 161 were not decoded as SNMP" >&2
  status=1
fi
if [ -n "$bad" ]; then
  echo "snmp-capture: malformed or erroneous SNMP messages:" >&2
  echo "$bad" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "snmp-capture: every captured SNMP message decodes cleanly" >&2
exit "$status"
