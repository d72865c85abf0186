#!/usr/bin/env bash
# Builds the Windows programs on Linux with mingw-w64: lumora-cli.exe, the
# Windows test programs and the serial probe (configure preset "windows",
# toolchain cmake/toolchain-mingw-w64-x86_64.cmake).
#   scripts/build-windows.sh [BUILD_DIR] [extra cmake args...]   (default: build-windows)
# A Linux build tree (LUMORA_HOST_BUILD, default BUILD_DIR/host, configured
# here when missing) renders the built-in font images with FreeType, which the
# Windows programs embed, and writes its code-page table (ICU), which the
# Windows tests compare their conversions with. Run the Windows tests under
# Wine with:  ctest --test-dir BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-build-windows}; [ $# -gt 0 ] && shift
case "$out" in /*) ;; *) out=$root/$out ;; esac
host=${LUMORA_HOST_BUILD:-$out/host}
case "$host" in /*) ;; *) host=$root/$host ;; esac
jobs=$(nproc)

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  { echo "build-windows: x86_64-w64-mingw32-g++-posix not found (scripts/install-deps.sh)" >&2; exit 1; }

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

bash "$root/scripts/ninja-tree.sh" "$out"
mkdir -p "$host" "$out"
if [ ! -f "$host/CMakeCache.txt" ]; then
  echo "build-windows: configuring the Linux build that renders the font images in $host"
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_BUILD_GUI=OFF "${launcher[@]}" >"$host/configure.log" 2>&1 ||
    { cat "$host/configure.log"; exit 1; }
fi
cmake --build "$host" -j"$jobs" --target font-images codepage-table windows-icon
images=$host/src/fonts/font_images.bin
extra=$host/src/fonts/extra_glyphs.bin
codepages=$host/tests/common/codepage_table.txt
icon=$host/src/winshell/lumora.ico

cmake --preset windows -S "$root" -B "$out" -DLUMORA_FONT_IMAGES="$images" -DLUMORA_EXTRA_GLYPHS="$extra" \
  -DLUMORA_CODEPAGE_REFERENCE="$codepages" -DLUMORA_WINDOWS_ICON="$icon" "${launcher[@]}" "$@" \
  >"$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }
cmake --build "$out" -j"$jobs"
echo "build-windows: $out/src/cli/lumora-cli.exe"
