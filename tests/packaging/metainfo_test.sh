#!/usr/bin/env bash
# The window's AppStream metainfo as the build writes it: appstreamcli
# accepts it (no network, warnings count), and its releases are those of
# the Debian changelog. A made-up changelog of two entries shows that every
# entry becomes a release, newest first, with its date and its items, and
# that text is escaped for XML.
# Usage: metainfo_test.sh BUILT_METAINFO TEMPLATE CHANGELOG MAKE_METAINFO_SCRIPT
set -euo pipefail
built=$1 template=$2 changelog=$3 make=$4
failed=0
fail() { echo "metainfo_test: $*" >&2; failed=1; }

if ! command -v appstreamcli > /dev/null; then
  echo "metainfo_test: appstreamcli is missing (the package appstream; scripts/apt-packages.txt)" >&2
  exit 1
fi
appstreamcli validate --no-net --strict --explain "$built" || fail "appstreamcli rejects $built"

# The versions of the changelog and of the releases, in order.
versions=$(sed -n 's/^[a-z0-9][a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$changelog")
releases=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$built")
[ -n "$versions" ] || fail "no entry in $changelog"
[ "$versions" = "$releases" ] || fail "releases '$releases' are not the changelog's '$versions'"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/changelog" <<'LOG'
lumora (1.1.0) unstable; urgency=medium

  * Serial ports & adapters: a udev rule <70-lumora.rules>, and a doctor
    that says what stands in the way.
  * AppStream metainfo.

 -- Lumora developers <developers@lumora.example.org>  Mon, 04 Jan 2027 09:30:00 +0000

lumora (1.0.0) unstable; urgency=medium

  * First release.

 -- Lumora developers <developers@lumora.example.org>  Tue, 15 Dec 2026 12:00:00 +0000
LOG
bash "$make" "$template" "$work/changelog" https://lumora.example.org/ \
  https://lumora.example.org/screenshots "$work/io.github.lumora.Lumora.metainfo.xml"
out=$work/io.github.lumora.Lumora.metainfo.xml
appstreamcli validate --no-net --strict "$out" > "$work/validate.log" 2>&1 ||
  { cat "$work/validate.log"; fail "appstreamcli rejects the metainfo of two releases"; }
expected='    <release version="1.1.0" date="2027-01-04">
      <description>
        <ul>
          <li>Serial ports &amp; adapters: a udev rule &lt;70-lumora.rules&gt;, and a doctor that says what stands in the way.</li>
          <li>AppStream metainfo.</li>
        </ul>
      </description>
    </release>
    <release version="1.0.0" date="2026-12-15">
      <description>
        <ul>
          <li>First release.</li>
        </ul>
      </description>
    </release>'
got=$(sed -n '/<releases>/,/<\/releases>/p' "$out" | sed '1d;$d')
[ "$got" = "$expected" ] || { printf '%s\n' "$got"; fail "the releases of the two-entry changelog differ (above)"; }

[ "$failed" -eq 0 ] && echo "metainfo_test: passed"
exit "$failed"
