#!/usr/bin/env bash
# Runs a Windows test program while the Linux build's simcam serves a camera
# on a loopback TCP port (Wine 8 has no Unix sockets); the program finds the
# port in SNAPSRC_DEVICES, as the Windows source does.
# Usage: with_simcam.sh <linux bin> <work folder> "<simcam options>" <command...>
# Exits 77 (skipped) when the Linux build is not there.
set -euo pipefail
linux_bin=$1 work=$2 options=$3
shift 3

if [ ! -x "$linux_bin/simcam" ]; then
  echo "no simcam in $linux_bin: build the Linux build first (bash scripts/build.sh build)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/devices"
# shellcheck disable=SC2086 # the options are words
"$linux_bin/simcam" --devices "$work/devices" --tcp 0 $options >"$work/simcam.log" 2>&1 &
simcam=$!
trap 'kill $simcam 2>/dev/null; wait $simcam 2>/dev/null || true' EXIT
port=
for _ in $(seq 300); do
  port=$(sed -n 's/^simcam: and on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/simcam.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "simcam did not start"; cat "$work/simcam.log"; exit 1; }
SNAPSRC_DEVICES=$port "$@"
