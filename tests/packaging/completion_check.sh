#!/usr/bin/env bash
# Holds the bash completion of tornex-cli to the tool: for every command, the
# options it offers are those "tornex-cli COMMAND --help" prints, the values it
# offers for an option are those the usage lists (--opt a|b|c), and file names
# are offered by the extensions each place takes.
# Usage: completion_check.sh COMPLETION_FILE TORNEX_CLI
set -uo pipefail
completion=$1 cli=$2
# shellcheck source=/dev/null
source "$completion"
faults=0
fail() {
  echo "$*"
  faults=$((faults + 1))
}

# What the completion offers for the words given, the last being the one completed.
offers() {
  COMP_WORDS=(tornex-cli "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _tornex_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort -u | tr '\n' ' '
}
words() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' '; }
expect() { # what, expected, got
  [ "$2" = "$3" ] || fail "$1: expected [$2], offered [$3]"
}

expect "commands" "$(echo info convert new export --help -h --version -v | words)" "$(offers '')"
for command in info convert new export; do
  help=$("$cli" "$command" --help) || fail "$command --help failed"
  options=$( (grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' <<<"$help" | sed -E 's/^[^-]+//'; echo --help) | words)
  expect "$command options" "$options" "$(offers "$command" -)"
  # "[--stitch sphere|torus|plane|cylinder]": the values of each option with a list.
  while read -r option values; do
    [ "$option" = -o ] && continue # OUT.dae|OUT.glb: names, checked below
    expect "$command $option values" "$(tr '|' ' ' <<<"$values" | words)" "$(offers "$command" "$option" '')"
  done < <(grep -oE '\[--?[[:alpha:]-]+ [^] ]*\|[^] ]*\]' <<<"$help" | tr -d '[]' | sort -u)
done

# File names by extension, letter case ignored; folders always.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir maps
touch a.png B.TGA c.txt d.dae e.obj f.glb g.psd h.jpeg notes.md
expect "info FILE" "$(echo B.TGA a.png e.obj g.psd h.jpeg maps | words)" "$(offers info '')"
expect "convert IN" "$(echo B.TGA a.png c.txt e.obj h.jpeg maps | words)" "$(offers convert '')"
expect "convert OUT" "$(echo B.TGA a.png c.txt e.obj maps | words)" "$(offers convert --ar 64x16 a.png '')"
expect "export -o" "$(echo d.dae f.glb maps | words)" "$(offers export a.png -o '')"
expect "export --texture" "$(echo B.TGA a.png g.psd h.jpeg maps | words)" "$(offers export --texture '')"
expect "prefix" "a.png " "$(offers info a)"

if ((faults)); then
  echo "completion: $faults faults"
  exit 1
fi
echo "completion: every command's options and values as --help says, files by extension"
