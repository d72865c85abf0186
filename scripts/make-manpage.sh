#!/usr/bin/env bash
# Writes a manual page from a program's own help, so that the page always
# matches the options: make-manpage.sh PROGRAM NAME VERSION SUMMARY SECTION_FILE OUT
#   PROGRAM       the built program (run with --help and, for each command, CMD --help)
#   NAME          the name the page is installed under (lumora-cli)
#   VERSION       the version shown in the page's footer
#   SUMMARY       the one-line description of the NAME section
#   SECTION_FILE  help2man include file with the hand-written sections
#   OUT           the page to write (.1)
set -euo pipefail
program=$1 name=$2 version=$3 summary=$4 sections=$5 out=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
include=$work/sections
cat "$sections" > "$include"

# The help of every command (and of commands below a command), as the
# program prints it, under COMMANDS.
commands_of() {  # the words listed under "Subcommands:" in the help of "$@"
  "$program" "$@" --help 2>/dev/null | awk '/^Subcommands:/{on=1;next} on&&/^  [a-z]/{print $1} on&&/^$/{on=0}'
}
describe() {
  local help
  help=$("$program" "$@" --help 2>/dev/null) || return 0
  printf '.SS "%s"\n.nf\n' "$*" >> "$include"
  printf '%s\n' "$help" | sed -e 's/\\/\\e/g' -e 's/^\./\\\&./' >> "$include"
  printf '.fi\n' >> "$include"
  local sub
  for sub in $(commands_of "$@"); do describe "$@" "$sub"; done
}
top=$(commands_of)
if [ -n "$top" ]; then
  printf '[COMMANDS]\n' >> "$include"
  for cmd in $top; do describe "$cmd"; done
fi

# help2man names the page after the program it runs; a wrapper carries NAME.
wrapper=$work/$name
printf '#!/bin/sh\nexec "%s" "$@"\n' "$program" > "$wrapper"
chmod +x "$wrapper"
help2man --no-info --no-discard-stderr --section=1 --name="$summary" \
  --version-string="$version" --include="$include" --output="$out" "$wrapper"
