#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json:
#   build.sh PRESET [extra cmake args...]      PRESET: default, asan, tsan
# The build folder's name works too (build, build-asan, build-tsan). The
# preset's build lists the targets it needs (the tsan tree builds only the
# tests it runs). Uses ccache when it is installed, so that build trees of
# several checkouts share what they compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1; shift
case $preset in
  build) preset=default ;;
  build-*) preset=${preset#build-} ;;
esac
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cd "$root"
log="$root/$preset.configure.log"
cmake --preset "$preset" "${launcher[@]}" "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }
cmake --build --preset "$preset" -j"$(nproc)"
