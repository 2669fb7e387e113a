#!/usr/bin/env bash
# The manual pages: groff formats each without a warning, zevo(1) describes
# every command the tool has and every option of each, and zevo-sim(1) every
# option of the program.
#
#   man_check.sh ZEVO ZEVO_SIM MANDIR
set -uo pipefail
zevo=$1
sim=$2
mandir=$3
fail=0

bad() {
  echo "FAIL: $*" >&2
  fail=1
}

# The page as plain text, without hyphenation or line breaks inside a line,
# so that an option or command name stands whole.
render() {
  groff -man -Tascii -rHY=0 -rLL=400n "$1" 2>/dev/null | col -b
}

# The options a --help text lists: the words of its option column.
help_options() {
  sed -n '/^Options:/,$p' | grep -oE '^  +-[^ ]+' | tr ',' '\n' | sed 's/^ *//' | grep -v '^-h$'
}

# The page holds OPT as a word of its own.
has_option() {
  grep -qE -- "(^|[][ (|,])$2([][ ,|)]|$)" <<<"$1"
}

command -v groff >/dev/null || { echo "FAIL: groff is not installed" >&2; exit 1; }

for page in "$mandir/zevo.1" "$mandir/zevo-sim.1"; do
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1) || bad "groff failed on $page"
  [ -z "$warnings" ] || bad "groff warns on $page: $warnings"
done

text=$(render "$mandir/zevo.1")
# Each command is a tag of the COMMANDS section.
section=$(awk '/^COMMANDS/ {on = 1; next} /^[A-Z]/ {on = 0} on' <<<"$text")
commands=$("$zevo" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ {print $1}')
[ -n "$commands" ] || bad "no commands in zevo --help"
for cmd in $commands; do
  grep -qE "^ {7}$cmd( |$)" <<<"$section" || bad "zevo.1 does not describe the command $cmd"
  for opt in $("$zevo" "$cmd" --help | help_options); do
    has_option "$text" "$opt" || bad "zevo.1 does not name the option $opt of zevo $cmd"
  done
done
has_option "$text" --version || bad "zevo.1 does not name --version"

text=$(render "$mandir/zevo-sim.1")
for opt in $("$sim" --help | help_options); do
  has_option "$text" "$opt" || bad "zevo-sim.1 does not name the option $opt"
done

exit $fail
