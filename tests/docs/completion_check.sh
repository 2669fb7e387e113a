#!/usr/bin/env bash
# The bash completion of zevo, sourced in bash: command names, options and
# option values complete, and each command offers exactly the options its
# --help lists.
#
#   completion_check.sh ZEVO COMPLETION_FILE
set -uo pipefail
zevo=$1
# shellcheck source=/dev/null
source "$2"
fail=0

# The completions of a command line whose last word is being completed
# (a line that ends in a space completes an empty word), sorted, one line.
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zevo
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

check() {
  local got
  got=$(complete_line "$1")
  [ "$got" = "$2" ] || { echo "FAIL: '$1' completes to '$got', not '$2'" >&2; fail=1; }
}

# line | completions
while IFS='|' read -r line want; do
  check "$line" "$want"
done <<'CASES'
zevo pro|probe
zevo ch|check-password check-unicast
zevo --ver|--version
zevo detail CARD --sh|--show-secrets
zevo set CARD --with|--with-identity
zevo resolve --ip 127.0.3.1 --to n|name nic-name
zevo detail CARD --group TC|TCPIP
zevo set CARD --password-file |
zevo demo --br|
zevo unknown -|
CASES

# The command names and each command's options, against what the tool says.
commands=$("$zevo" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ {print $1}')
check "zevo " "$(sort <<<"$commands" | paste -sd ' ')"
for cmd in $commands; do
  want=$("$zevo" "$cmd" --help | sed -n '/^Options:/,$p' | grep -oE '^  +-[^ ]+' | tr ',' '\n' |
    sed 's/^ *//' | grep -v '^-h$' | sort | paste -sd ' ')
  check "zevo $cmd -" "$want"
done

exit $fail
