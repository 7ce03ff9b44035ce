#!/usr/bin/env bash
# Builds the Windows files for 32-bit (build-win32/) and 64-bit (build-win64/)
# Windows with mingw-w64; everything lands in build-win32/bin and build-win64/bin.
# Then the installer of both, build-win32/snapsrc-setup-<version>.exe (NSIS).
# Extra arguments go to both configures (e.g. -DSNAPSRC_TESTS=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."

for arch in win64:x86_64 win32:i686; do
  dir=build-${arch%%:*}
  triple=${arch##*:}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows-$triple.cmake" \
    -DSNAPSRC_WIN64_BIN="$PWD/build-win64/bin" "$@" >/dev/null
  cmake --build "$dir"
done
cmake --build build-win32 --target installer
