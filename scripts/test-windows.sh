#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, headless, each build in a Wine
# prefix of its own folder (build-win32/wineprefix, build-win64/wineprefix).
# Builds first unless --no-build is given; other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --no-build ]; then
  shift
else
  bash scripts/build-windows.sh
fi

status=0
for dir in build-win32 build-win64; do
  echo "== Windows tests: $dir"
  # The server ends with the run, whatever the tests do.
  trap '"$PWD/$dir/wine-run" --stop' EXIT
  ctest --test-dir "$dir" --output-on-failure -j 2 --timeout 300 "$@" || status=1
  "$dir/wine-run" --stop
  trap - EXIT
done
exit $status
