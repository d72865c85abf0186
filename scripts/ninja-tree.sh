#!/usr/bin/env bash
# Starts a build tree anew when it was made with another generator than Ninja
# (trees from before the presets named it), since CMake cannot switch a tree's
# generator; ccache keeps the objects.
#   scripts/ninja-tree.sh BUILD_DIR
set -euo pipefail
cache=$1/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "ninja-tree: $1 was made with another generator; configuring it anew"
  rm -rf "$cache" "$1/CMakeFiles"
fi
