#!/usr/bin/env bash
# The end-to-end test of both builds of the `zevo` tool: the rows of
# tests/e2e/zevo-table.txt run once with the Linux `zevo` and once with the
# Windows `zevo.exe` under Wine, each pass against a fresh fleet of the
# virtual cards of tests/e2e/fleet.json (zevo-sim, on loopback, the second
# fleet on the first one's subnet so that the cards have the same addresses).
# Every row must exit with the status the table gives, and both builds must
# print the same standard output. Two differences are taken out: the
# Windows lines end in CR LF, and the clock of a card with an SNMP agent
# (Time.bDateAndTime of its details) runs on between the passes.
#
# The Windows pass runs the tool as a Windows user has it: the mingw build
# installed into a temporary prefix, run from its bin/ folder (libraries,
# transport module and tool side by side) with no ZEVO_MODULE_PATH.
#
#   scripts/e2e-table.sh [LINUX_BUILD [MINGW_BUILD]]
#       (defaults build/default and build/mingw, both built already)
#
# Everything goes to 127.0.0.0/8: every row names the fleet's broadcast
# address, and ZEVO_UDP_LOOPBACK_ONLY=1 holds the transport to loopback.
# Exits non-zero when a row fails or the outputs differ.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

linux_build=${1:-build/default}
mingw_build=${2:-build/mingw}
table=tests/e2e/zevo-table.txt
fleet_file=tests/e2e/fleet.json

sim=$linux_build/bin/zevo-sim
zevo=$linux_build/bin/zevo
for f in "$sim" "$zevo" "$mingw_build/bin/zevo.exe"; do
  if [ ! -x "$f" ] && [ ! -f "$f" ]; then
    echo "$0: $f is missing (build both presets first)" >&2
    exit 2
  fi
done
prefix=$(sed -n 's/^ZEVO_WINEPREFIX:PATH=//p' "$mingw_build/CMakeCache.txt")
if [ -z "$prefix" ]; then
  echo "$0: no Wine prefix in $mingw_build/CMakeCache.txt" >&2
  exit 2
fi

tmp=$(mktemp -d /tmp/zevo-e2e-XXXXXX)
fleet_pid=
stop_fleet() {
  if [ -n "$fleet_pid" ]; then
    kill "$fleet_pid" 2>/dev/null || true
    wait "$fleet_pid" 2>/dev/null || true
    fleet_pid=
  fi
  exec 3<&-
}
cleanup() {
  stop_fleet
  "$root/scripts/wine-run.sh" "$prefix" --stop
  rm -rf "$tmp"
}
trap cleanup EXIT

# The Windows install: one folder of DLLs, the transport module and zevo.exe.
cmake --install "$mingw_build" --prefix "$tmp/win" >/dev/null
for f in zevo.exe ZEVO_API.dll ZEVOUTIL_API.dll DYLO_API.dll NETSUB_UDP.dll; do
  if [ ! -f "$tmp/win/bin/$f" ]; then
    echo "$0: the Windows install has no bin/$f" >&2
    exit 1
  fi
done

# Starts the fleet on subnet $1 (0: the first free one) and reads its
# addresses: subnet, bcast, mac[i], ip[i].
start_fleet() {
  rm -f "$tmp/fleet.fifo"
  mkfifo "$tmp/fleet.fifo"
  "$sim" -f "$fleet_file" -s "$1" --list --exit-with-parent >"$tmp/fleet.fifo" 2>>"$tmp/fleet.err" &
  fleet_pid=$!
  exec 3<"$tmp/fleet.fifo"
  mac=()
  ip=()
  bcast=
  local line word
  while read -r -t 60 -u 3 line; do
    read -ra word <<<"$line"
    case ${word[0]} in
      card) ip[${word[1]}]=${word[2]}; mac[${word[1]}]=${word[3]} ;;
      ready) bcast=${word[1]}; break ;;
    esac
  done
  if [ -z "$bcast" ]; then
    echo "$0: the fleet did not start:" >&2
    cat "$tmp/fleet.err" >&2
    exit 1
  fi
  subnet=$(echo "$bcast" | cut -d. -f3)
}

# Runs every row with the command given ($@) into directory $out: per row
# N.status, N.out (standard output, CR LF made LF) and N.err.
run_table() {
  local out=$1
  shift
  mkdir -p "$out"
  local n=0 line status args word i
  while IFS= read -r line; do
    case $line in '#'* | '') continue ;; esac
    n=$((n + 1))
    args=${line#*|}
    for i in "${!mac[@]}"; do
      args=${args//@MAC$i@/${mac[$i]}}
      args=${args//@IP$i@/${ip[$i]}}
    done
    read -ra word <<<"$args"
    status=0
    (cd "$tmp/run" && env -u ZEVO_MODULE_PATH -u ZEVO_UDP_BROADCAST ZEVO_UDP_LOOPBACK_ONLY=1 \
      "$@" "${word[@]}" -t 2 -r 1 --broadcast "$bcast" </dev/null >"$out/$n.raw" 2>"$out/$n.err") ||
      status=$?
    echo "$status" >"$out/$n.status"
    # The card's clock runs on between the passes: its value is not compared.
    sed -E -e 's/\r$//' -e 's/(bDateAndTime"?:? =? ?")[0-9A-F]+"/\1(the card'"'"'s clock)"/' \
      "$out/$n.raw" >"$out/$n.out"
  done <"$table"
}

mkdir -p "$tmp/run"
echo pw >"$tmp/run/pw"
echo wrong >"$tmp/run/wrong"

echo "=== e2e table: Linux zevo" >&2
t0=$(date +%s)
start_fleet 0
run_table "$tmp/linux" "$root/$zevo"
stop_fleet
t1=$(date +%s)

echo "=== e2e table: zevo.exe under Wine (installed, bin/ only)" >&2
"$root/scripts/wine-run.sh" "$prefix" --start
start_fleet "$subnet"
run_table "$tmp/wine" "$root/scripts/wine-run.sh" "$prefix" "$tmp/win/bin/zevo.exe"
stop_fleet
t2=$(date +%s)

# The verdict, row by row.
failed=0
n=0
while IFS= read -r line; do
  case $line in '#'* | '') continue ;; esac
  n=$((n + 1))
  want=$(echo "${line%%|*}" | tr -d ' ')
  args=$(echo "${line#*|}" | sed 's/^ *//')
  got_linux=$(cat "$tmp/linux/$n.status")
  got_wine=$(cat "$tmp/wine/$n.status")
  why=
  if [ "$got_linux" != "$want" ]; then why="Linux exit status $got_linux, not $want"; fi
  if [ "$got_wine" != "$want" ]; then why="${why:+$why; }Windows exit status $got_wine, not $want"; fi
  if ! cmp -s "$tmp/linux/$n.out" "$tmp/wine/$n.out"; then
    why="${why:+$why; }the outputs differ"
  fi
  if [ -z "$why" ]; then
    echo "ok   $n  zevo $args"
  else
    failed=$((failed + 1))
    echo "FAIL $n  zevo $args: $why"
    diff -u --label linux --label windows "$tmp/linux/$n.out" "$tmp/wine/$n.out" | head -40 || true
    echo "--- standard error, Linux:"
    head -20 "$tmp/linux/$n.err"
    echo "--- standard error, Windows:"
    head -20 "$tmp/wine/$n.err"
  fi
done <"$table"

echo "e2e table: $n rows, $failed failed; Linux pass $((t1 - t0)) s, Windows pass $((t2 - t1)) s" >&2
[ "$failed" -eq 0 ]
