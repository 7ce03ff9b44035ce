#!/usr/bin/env bash
# The soak bench of the Windows builds under Wine (Wine's null graphics
# driver: windows, timers and messages work, nothing is drawn), against a
# simcam of the Linux build on a loopback TCP port holding what the Linux
# bench's camera holds: three photos and a clip of four frames.
#
#   bash bench/windows/soak.sh [rounds]      (default 500)
#
# LINUX_BIN names the Linux build's bin folder (default build/bin).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-500}
linux_bin=${LINUX_BIN:-build/bin}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source scripts/lib/session.sh

start_simcam "$linux_bin/simcam" "$work/devices" "$work/simcam.log" --photo 320x240,seed=1 \
  --photo 320x240,seed=2 --photo 320x240,seed=3 --clip 160x120,frames=4
for name in win32 win64; do
  [ -f "build-$name/bin/soak_bench.exe" ] || continue
  echo "$name:"
  # Wine's programs end their lines with a carriage return.
  SNAPSRC_DEVICES=$simcam_port SNAPSRC_WINE_WINDOWS=null "build-$name/wine-run" \
    "build-$name/bin/soak_bench.exe" "$rounds" | tr -d '\r'
  SNAPSRC_WINE_WINDOWS=null "build-$name/wine-run" --stop
done
