#!/usr/bin/env bash
# The bash completion of the host options: each case is a command line as
# typed up to the cursor and the replies bash would get, one per line.
#   tests/completion/completion_test.sh COMPLETION_SCRIPT
set -eo pipefail
script=${1:?usage: completion_test.sh COMPLETION_SCRIPT}
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || { echo "bash-completion is not installed (scripts/install-deps.sh)" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vezovoda-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/disk a" "$scratch/diskb"
touch "$scratch/diskfile" "$scratch/run.keys"

# The completion runs in this shell, as in an interactive one.
set +e
# shellcheck disable=SC1090
. "$bash_completion"
. "$script"
# compopt works only inside a real completion; record what it is asked.
compopt() { local IFS=" "; options+=" $*"; }

# Splits a line into words as readline does: at blanks, and at each
# character of COMP_WORDBREAKS, which is a word of its own.
split_line() {
  local line=$1 word="" c i
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [[ $c == " " ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      word=""
    elif [[ $COMP_WORDBREAKS == *"$c"* && $c != [\"\'] ]]; then
      [[ -n $word ]] && COMP_WORDS+=("$word")
      COMP_WORDS+=("$c")
      word=""
    else
      word+=$c
    fi
  done
  COMP_WORDS+=("$word")
  # A break character just typed is the word being completed, as in bash.
  if [[ -z $word && ${#COMP_WORDS[@]} -gt 1 && $COMP_WORDBREAKS == *"${COMP_WORDS[-2]}"* &&
        ${line: -1} != " " ]]; then
    unset 'COMP_WORDS[-1]'
  fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
}

failed=0
# check LINE WANT [OPTIONS]: the replies for LINE, sorted, one per line, and
# the compopt options asked for, if given.
check() {
  local line=$1 want=$2 want_options=${3-} got
  options=""
  COMP_LINE=$line
  COMP_POINT=${#line}
  split_line "$line"
  COMPREPLY=()
  _vezovoda vezovoda "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s' "$want" | sort)
  if [[ $got != "$want" ]]; then
    printf 'FAIL: %s\n  want: %s\n  got:  %s\n' "$line" "${want//$'\n'/ | }" "${got//$'\n'/ | }"
    failed=1
  fi
  if [[ -n $want_options && $options != *"$want_options"* ]]; then
    printf 'FAIL: %s\n  want compopt %s, got:%s\n' "$line" "$want_options" "$options"
    failed=1
  fi
}

d=$scratch
letters=$(printf '%s=\n' {A..Z})
files="$d/disk a
$d/diskb
$d/diskfile
$d/run.keys"

check "vezovoda --" "--answers
--current-drive
--drive
--dry-run
--frontend
--help
--keys
--log
--no-progress
--record
--save-answers
--screen-out
--version"
check "vezovoda --dr" "--drive
--dry-run"
check "vezovoda --sa" "--save-answers"
check "vezovoda --sc" "--screen-out"
check "vezovoda --no" "--no-progress"
check "vezovoda --drive " "$letters" "-o nospace"
check "vezovoda --drive c" "C=" "-o nospace"
# The folder after the '=' (bash replaces the text after it): folders only.
check "vezovoda --drive C=$d/di" "$d/disk a
$d/diskb" "-o filenames"
check "vezovoda --drive=C=$d/di" "$d/disk a
$d/diskb"
check "vezovoda --drive c=$d/disk" "$d/disk a
$d/diskb"
check "vezovoda --current-drive " "$(printf '%s\n' {A..Z})"
check "vezovoda --current-drive c" "C"
check "vezovoda --frontend " "lines
screen"
check "vezovoda --frontend l" "lines"
check "vezovoda --frontend=s" "screen"
# The file options: files, and folders to go on into.
for option in --keys --record --screen-out --log --answers --save-answers; do
  check "vezovoda $option $d/" "$files" "-o filenames"
  check "vezovoda $option=$d/r" "$d/run.keys"
done
check "vezovoda --drive A=$d --keys $d/ru" "$d/run.keys"

# With '=' no word break, the reply is the whole word.
COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
check "vezovoda --drive C=$d/di" "C=$d/disk a
C=$d/diskb"

[ "$failed" -eq 0 ] && echo "all completion cases passed"
exit "$failed"
