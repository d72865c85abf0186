#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json:
#   build.sh PRESET [--target NAME]... [extra cmake args...]
# PRESET: default, asan, tsan, release; the build folder's name works too
# (build, build-asan, build-tsan, build-release). Without --target the preset's
# build lists the targets it needs (the sanitizer trees build only their tests
# and, in asan, the fuzz targets). Uses ccache when it is installed, so that
# build trees of several checkouts, and the default and release trees of one,
# share what they compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1; shift
case $preset in
  build) preset=default ;;
  build-*) preset=${preset#build-} ;;
esac
targets=()
while [ $# -gt 1 ] && [ "$1" = --target ]; do targets+=(--target "$2"); shift 2; done
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cd "$root"
log="$root/$preset.configure.log"
binary=$root/build; [ "$preset" = default ] || binary=$root/build-$preset
bash "$root/scripts/ninja-tree.sh" "$binary"
cmake --preset "$preset" "${launcher[@]}" "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$binary" -j"$(nproc)" "${targets[@]}"
else
  cmake --build --preset "$preset" -j"$(nproc)"
fi
