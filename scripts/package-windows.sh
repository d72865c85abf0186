#!/usr/bin/env bash
# Packs the Windows programs for technicians: the window lumora.exe, the
# command line lumora-cli.exe and a short text on COM port names and the
# commands, as OUT_DIR/lumora-VERSION-win64.zip, and the same programs in an
# installer made with NSIS (packaging/windows/lumora.nsi),
# OUT_DIR/lumora-VERSION-setup.exe. Then the winget manifest of both
# (OUT_DIR/winget/, from the templates in packaging/winget/) and
# OUT_DIR/SHA256SUMS of every file made here (sha256sum -c reads it).
#   scripts/package-windows.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR is a Windows build tree (default: build-windows, built first by
# scripts/build-windows.sh when it lacks a program); OUT_DIR defaults to dist.
# Prints the path of the zip, then that of the installer.
# With LUMORA_SIGN_CERT set (see scripts/sign-windows.sh), both programs, the
# installer and its uninstaller are signed before anything is hashed.
# LUMORA_RELEASE_URL: where the files will be published, for the manifest's
# download addresses (default https://lumora.example.org/download/VERSION).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
out=${2:-$root/dist}
cli=$build/src/cli/lumora-cli.exe
window=$build/src/winshell/lumora.exe

if [ ! -f "$cli" ] || [ ! -f "$window" ]; then
  bash "$root/scripts/build-windows.sh" "$build" >&2
fi
command -v makensis >/dev/null ||
  { echo "package-windows: makensis not found (scripts/install-deps.sh)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-windows: no project version in $build/CMakeCache.txt" >&2; exit 1; }

release_url=${LUMORA_RELEASE_URL:-https://lumora.example.org/download/$version}
release_url=${release_url%/}
# The address goes into the manifest as it stands: only the characters of a
# plain https address, so that it cannot change the file's structure.
[[ $release_url =~ ^https://[A-Za-z0-9._~%/:@+-]+$ ]] ||
  { echo "package-windows: LUMORA_RELEASE_URL is not a plain https address: $release_url" >&2; exit 1; }
sign=()
if [ -n "${LUMORA_SIGN_CERT:-}" ]; then
  sign=(bash "$root/scripts/sign-windows.sh")
fi

name=lumora-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "$window" "$stage/$name/lumora.exe"
cp "$cli" "$stage/$name/lumora-cli.exe"
if [ ${#sign[@]} -gt 0 ]; then
  "${sign[@]}" "$stage/$name/lumora.exe" "$stage/$name/lumora-cli.exe"
fi
# Notepad and every Windows editor read CRLF line ends.
sed 's/$/\r/' >"$stage/$name/README.txt" <<TEXT
Lumora $version for Windows (64-bit)

Lumora tests and sets up a serial VFD customer display and writes font sets
and firmware into it. lumora.exe is the window; lumora-cli.exe is the command
line for scripts. Neither needs installation: unpack the folder anywhere,
double-click lumora.exe, or run lumora-cli.exe from cmd or PowerShell. The
installer lumora-$version-setup.exe puts both in your own programs folder
(%LOCALAPPDATA%\\Programs\\Lumora) with a Start menu entry instead, without
administrator rights; for every user of the computer choose so on its first
page, or run it as administrator with /ALLUSERS (Program Files). Silently:
lumora-$version-setup.exe /S (or /S /ALLUSERS). Apps & features removes them.

Serial ports
------------
The display is reached through a COM port: COM1, COM3, ... A USB serial
adapter gets a number of its own when it is plugged in; Device Manager, under
"Ports (COM & LPT)", shows which. lumora-cli.exe ports lists the ports that
Windows knows. Ports numbered 10 and above are named the same way (COM12).
Only one program can use a port at a time: close terminal programs and the
Lumora window before running a command on the same port.

Commands in cmd
---------------
  cd C:\\Lumora\\$name
  lumora-cli.exe --help
  lumora-cli.exe ports
  lumora-cli.exe --port COM3 version
  lumora-cli.exe --port COM3 text --at 2 1 "Hello"
  lumora-cli.exe --port COM3 --baud 19200 clear
  lumora-cli.exe --port COM3 brightness 60
  lumora-cli.exe --port COM3 settings download C:\\Settings\\shop.ini
  lumora-cli.exe --port COM3 flash CP850 C:\\Fonts\\850_80x40.bin
  lumora-cli.exe --port COM3 fonts
  echo %ERRORLEVEL%

Commands in PowerShell
----------------------
PowerShell runs a program from the current folder only with .\\ before its
name:
  .\\lumora-cli.exe ports
  .\\lumora-cli.exe --port COM3 text --at 1 1 "Hello"
  .\\lumora-cli.exe --port COM3 fonts
  \$LASTEXITCODE

Exit codes: 0 success, 1 failure (the display's or the system's message is
shown), 2 a mistake in the command. A port that cannot be opened is reported
with the system's reason: check the COM number and that no other program has
the port open.

Tool settings (optional): %APPDATA%\\Lumora\\lumora.json, or another file with
--config FILE.
TEXT

mkdir -p "$out"
out=$(cd "$out" && pwd)
zip=$out/$name.zip
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip "$name")

# The Start menu entry is named as the Linux desktop entry names the window.
desktop=$root/data/lumora.desktop
{
  printf '\xEF\xBB\xBF'  # UTF-8, for makensis
  echo "!define NAME_EN \"$(sed -n 's/^Name=//p' "$desktop")\""
  echo "!define NAME_ZH \"$(sed -n 's/^Name\[zh_CN\]=//p' "$desktop")\""
} >"$stage/names.nsh"
setup=$out/lumora-$version-setup.exe
nsis_sign=()
if [ ${#sign[@]} -gt 0 ]; then
  nsis_sign=(-DSIGN="bash \"$root/scripts/sign-windows.sh\"")
fi
makensis -V2 -DVERSION="$version" -DSTAGE="$stage/$name" -DNAMES="$stage/names.nsh" \
  -DOUT_FILE="$setup" "${nsis_sign[@]}" \
  "$root/packaging/windows/lumora.nsi" >"$stage/makensis.log" 2>&1 ||
  { cat "$stage/makensis.log" >&2; exit 1; }

# The winget manifest: the templates' @NAME@ fields filled in. Every value is
# a version, a file name of this script, a hash or the checked address.
winget=$out/winget
# A manifest left from an earlier run would sit beside this one unlisted.
rm -rf "$winget"
mkdir "$winget"
hash_of() { sha256sum "$1" | cut -d' ' -f1 | tr a-f A-F; }
fill=(-e "s|@VERSION@|$version|g" -e "s|@ZIP_NAME@|$name.zip|g"
      -e "s|@ZIP_FOLDER@|$name|g" -e "s|@ZIP_SHA256@|$(hash_of "$zip")|g"
      -e "s|@SETUP_NAME@|$(basename "$setup")|g" -e "s|@SETUP_SHA256@|$(hash_of "$setup")|g"
      -e "s|@RELEASE_URL@|$release_url|g")
manifests=()
for template in "$root"/packaging/winget/*.yaml.in; do
  manifest=$(basename "$template" .in)
  # The templates' own comments end at the schema line.
  sed -e '1,/^# yaml-language-server:/{/^# yaml-language-server:/!d}' "${fill[@]}" "$template" \
    >"$winget/$manifest"
  manifests+=("winget/$manifest")
done

# Last, so that it holds the files as they are published (signed).
(cd "$out" && sha256sum "$name.zip" "$(basename "$setup")" "${manifests[@]}" >SHA256SUMS)
echo "$zip"
echo "$setup"
