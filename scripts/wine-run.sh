#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, headless, in a Wine prefix
# of the build's own. The tests of the mingw preset run through it (it is
# their cross-compiling emulator).
#
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#   scripts/wine-run.sh PREFIX --start     (the prefix's session, up until --stop)
#   scripts/wine-run.sh PREFIX --stop      (ends the session and waits for it)
#
# The prefix is made on first use, under a lock so that tests started in
# parallel make it once: no display driver (Graphics=null), so hidden windows
# and timers need no X server. WINEDEBUG defaults to -all.
#
# The session (the wineserver, the services wineboot starts and the desktop
# process that the first window needs) is started here, under the same lock,
# with its standard streams on /dev/null, before any program runs. Left to
# the first program, those processes would inherit that program's output
# pipe and hold it open for the session's life, so that ctest would see the
# test that happened to come first run until the whole run ended; and with
# the packaged wineserver's -p0 the session would end and be started again
# whenever no test ran for a moment, each program meeting a server that is
# starting or shutting down. --start keeps the session up until --stop; a
# session that a program starts stays up for 60 s after its last program.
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
# wineserver64 itself: Debian's wineserver wrapper adds -p0.
wineserver=$(first_of wineserver64 /usr/lib/wine/wineserver64 wineserver)
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
  echo "$0: wine64 not found (scripts/deps.sh wine installs it)" >&2
  exit 127
fi

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer when the prefix is made, and no menu entries
# written for the prefix's programs.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

if [ "$1" = --stop ]; then
  if [ -d "$prefix" ]; then
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
  fi
  exit 0
fi

persist=(-p60)
if [ "$1" = --start ]; then persist=(-p); fi

mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.zevo-ready" ]; then
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$prefix"
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 9>&-
    # Let the prefix's files settle before anything else uses them.
    "$wineserver" -w
    touch "$prefix/.zevo-ready"
  fi
  # 0: this call started the session's wineserver; 2: it runs already.
  # The session's processes must not keep the lock (descriptor 9).
  if "$wineserver" "${persist[@]}" </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
    # A window of its own starts the desktop process and waits for it.
    "$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$prefix.lock"

if [ "$1" = --start ]; then exit 0; fi
exec "$wine" "$@"
