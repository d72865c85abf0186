#!/bin/sh
# Cross-compiles the serial link as Windows builds it (every source of
# src/serial except the POSIX backend) with mingw-w64, warnings as errors,
# into a static library and links the small probe program against it.
# Needs nothing of the project's other libraries (no ICU for Windows).
#   scripts/cross-win32.sh [OUTPUT_DIR]      (default: build-win32)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/build-win32}
CXX=${LUMORA_WIN32_CXX:-x86_64-w64-mingw32-g++-posix}
AR=${LUMORA_WIN32_AR:-x86_64-w64-mingw32-ar}
CXXFLAGS="-std=c++20 -Wall -Wextra -Wpedantic -Werror -O2 -I$ROOT/src"

command -v "$CXX" >/dev/null || { echo "cross-win32: $CXX not found (apt-get install g++-mingw-w64-x86-64-posix)" >&2; exit 1; }
mkdir -p "$OUT"

objects=""
for source in "$ROOT"/src/serial/*.cpp; do
  name=$(basename "$source" .cpp)
  case "$name" in posix_*) continue ;; esac
  echo "compiling src/serial/$name.cpp"
  "$CXX" $CXXFLAGS -c "$source" -o "$OUT/$name.o"
  objects="$objects $OUT/$name.o"
done
rm -f "$OUT/liblumora_serial.a"
"$AR" rcs "$OUT/liblumora_serial.a" $objects

echo "linking lumora-serial-probe.exe"
"$CXX" $CXXFLAGS -c "$ROOT/tests/serial/win32_serial_probe.cpp" -o "$OUT/win32_serial_probe.o"
"$CXX" -static -o "$OUT/lumora-serial-probe.exe" "$OUT/win32_serial_probe.o" "$OUT/liblumora_serial.a"
echo "$OUT/lumora-serial-probe.exe"
