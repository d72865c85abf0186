#!/usr/bin/env bash
# Writes the AppStream metainfo of the window from its template, with one
# <release> for each entry of the Debian changelog (version, date, and its
# items as the release's description), newest first as the changelog has
# them, so that the two never drift apart.
# Usage: make-metainfo.sh TEMPLATE CHANGELOG HOMEPAGE SCREENSHOTS_URL OUT
set -euo pipefail
template=$1 changelog=$2 homepage=$3 screenshots=$4 out=$5

xml_text() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

releases=""
version="" items=() item=""
flush_item() { if [ -n "$item" ]; then items+=("$item"); item=""; fi; }
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^[a-z0-9][a-z0-9.+-]*\ \(([^\)]+)\) ]]; then
    version=${BASH_REMATCH[1]} items=() item=""
  elif [[ $line =~ ^\ \ \*\ (.*)$ ]]; then
    flush_item
    item=${BASH_REMATCH[1]}
  elif [[ $line =~ ^\ \ \ \ +(.*)$ ]] && [ -n "$item" ]; then
    item+=" ${BASH_REMATCH[1]}"
  elif [[ $line =~ ^\ --\ .*\>\ \ (.+)$ ]]; then
    flush_item
    [ -n "$version" ] || { echo "make-metainfo: $changelog: a trailer without its entry" >&2; exit 1; }
    date=$(date -u -d "${BASH_REMATCH[1]}" +%Y-%m-%d) ||
      { echo "make-metainfo: $changelog: bad date '${BASH_REMATCH[1]}'" >&2; exit 1; }
    releases+="    <release version=\"$version\" date=\"$date\">"$'\n'
    if [ ${#items[@]} -gt 0 ]; then
      releases+="      <description>"$'\n'"        <ul>"$'\n'
      for i in "${items[@]}"; do
        releases+="          <li>$(xml_text <<< "$i")</li>"$'\n'
      done
      releases+="        </ul>"$'\n'"      </description>"$'\n'
    fi
    releases+="    </release>"$'\n'
    version="" items=()
  fi
done < "$changelog"
[ -n "$releases" ] || { echo "make-metainfo: $changelog holds no entry" >&2; exit 1; }

tmp=$out.tmp
while IFS= read -r line || [ -n "$line" ]; do
  case $line in
    @LUMORA_RELEASES@) printf '%s' "$releases" ;;
    *) line=${line//@LUMORA_HOMEPAGE@/$homepage}
       printf '%s\n' "${line//@LUMORA_SCREENSHOTS_URL@/$screenshots}" ;;
  esac
done < "$template" > "$tmp"
mv "$tmp" "$out"
