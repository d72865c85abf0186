#!/usr/bin/env bash
# Builds a release and makes the Debian package dist/lumora_<version>_amd64.deb,
# then checks it: the files it must hold, lintian (no errors, no warnings),
# the desktop entry, the AppStream metainfo and the maintainer scripts that
# have udev read the package's rule. Usage: scripts/package.sh   (builds the release preset in build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=build-release
cd "$root"

bash scripts/install-deps.sh
bash scripts/build.sh release
(cd "$dir" && cpack -G DEB > "$root/$dir.cpack.log" 2>&1) || { cat "$root/$dir.cpack.log"; exit 1; }

version=$(sed -n 's/^project(Lumora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=dist/lumora_${version}_amd64.deb
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "package.sh: $deb"

failed=0
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/lumora /usr/bin/lumora-cli /usr/bin/lumora-sim \
            /usr/share/applications/lumora.desktop \
            /usr/share/icons/hicolor/scalable/apps/lumora.svg \
            /usr/share/man/man1/lumora.1.gz /usr/share/man/man1/lumora-cli.1.gz \
            /usr/share/man/man1/lumora-sim.1.gz \
            /usr/share/bash-completion/completions/lumora-cli \
            /usr/share/doc/lumora/copyright /usr/share/doc/lumora/changelog.gz \
            /usr/lib/udev/rules.d/70-lumora.rules \
            /usr/share/metainfo/io.github.lumora.Lumora.metainfo.xml \
            /usr/share/doc/lumora/linux-setup.md \
            /usr/share/doc/lumora/json-events.md /usr/share/doc/lumora/json-events.schema.json; do
  grep -qx -- "$path" <<< "$contents" || { echo "package.sh: missing $path" >&2; failed=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "package.sh: Depends: $depends"
for lib in libqt6widgets6 libicu libssl libpng; do
  grep -q "$lib" <<< "$depends" || { echo "package.sh: Depends lacks $lib" >&2; failed=1; }
done

desktop-file-validate data/lumora.desktop || failed=1
# The metainfo and the maintainer scripts as the package holds them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked/root"
dpkg-deb -e "$deb" "$unpacked/control"
appstreamcli validate --no-net --strict "$unpacked/root/usr/share/metainfo/io.github.lumora.Lumora.metainfo.xml" ||
  { echo "package.sh: appstreamcli rejects the metainfo" >&2; failed=1; }
for script in postinst postrm; do
  grep -q 'udevadm control --reload-rules' "$unpacked/control/$script" 2>/dev/null ||
    { echo "package.sh: $script does not have udev read its rules again" >&2; failed=1; }
done
echo "== lintian"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
printf '%s\n' "$lintian_out"
if grep -q '^[EW]:' <<< "$lintian_out"; then echo "package.sh: lintian reports errors or warnings" >&2; failed=1; fi

[ "$failed" -eq 0 ] || exit 1
echo "package.sh: $deb checked"
