#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, headless, in a Wine prefix
# of the build's own. The tests of the mingw preset run through it (it is
# their cross-compiling emulator).
#
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#   scripts/wine-run.sh PREFIX --stop      (waits for the prefix's wineserver to end)
#
# The prefix is made on first use, under a lock so that tests started in
# parallel make it once: no display driver (Graphics=null), so hidden windows
# and timers need no X server. WINEDEBUG defaults to -all.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 PREFIX PROGRAM [ARGUMENTS...] | $0 PREFIX --stop" >&2
  exit 2
fi
prefix=$1
shift

# The first of the commands named that is installed, or nothing.
first_of() {
  local c
  for c in "$@"; do
    if command -v "$c" >/dev/null 2>&1; then command -v "$c"; return; fi
  done
}
wine=$(first_of wine64 wine /usr/lib/wine/wine64)
wineserver=$(first_of wineserver64 wineserver /usr/lib/wine/wineserver64)
if [ -z "$wine" ]; then
  echo "$0: wine64 not found (scripts/deps.sh wine installs it)" >&2
  exit 127
fi

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer when the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [ "$1" = --stop ]; then
  if [ -n "$wineserver" ] && [ -d "$prefix" ]; then "$wineserver" -w; fi
  exit 0
fi

if [ ! -f "$prefix/.zevo-ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.zevo-ready" ]; then
      rm -rf "$prefix"
      "$wine" wineboot --init >/dev/null 2>&1
      "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      # Let the prefix's files settle before anything else uses them.
      if [ -n "$wineserver" ]; then "$wineserver" -w; fi
      touch "$prefix/.zevo-ready"
    fi
  ) 9>"$prefix.lock"
fi

exec "$wine" "$@"
