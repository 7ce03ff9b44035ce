#!/usr/bin/env bash
# Builds the Windows files for 32-bit (build-win32/) and 64-bit (build-win64/)
# Windows with mingw-w64; everything lands in build-win32/bin and build-win64/bin.
# Extra arguments go to both configures (e.g. -DSNAPSRC_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."

for arch in win32:i686 win64:x86_64; do
  dir=build-${arch%%:*}
  triple=${arch##*:}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows-$triple.cmake" "$@" >/dev/null
  cmake --build "$dir"
done
