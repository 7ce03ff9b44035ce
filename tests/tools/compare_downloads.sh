#!/usr/bin/env bash
# One simulated camera, two downloads: the Linux build's camera_download over
# simcam's Unix socket and the Windows build's under Wine over its loopback
# TCP port. Every .bar file, and every photo saved as JPEG and BMP and clip
# saved as AVI from them, must come out byte for byte the same.
# Usage: compare_downloads.sh <linux bin> <windows bin> <wine-run> <work folder>
# Exits 77 (skipped) when the Linux build is not there.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/session.sh"
linux_bin=$1 windows_bin=$2 wine_run=$3 work=$4

if [ ! -x "$linux_bin/simcam" ] || [ ! -x "$linux_bin/camera_download" ]; then
  echo "no Linux build in $linux_bin (simcam, camera_download): build it first (bash scripts/build.sh build)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/devices" "$work/linux" "$work/windows" "$work/tmp"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done || true' EXIT
start_simcam "$linux_bin/simcam" "$work/devices" "$work/simcam.log" --seed 7
port=$simcam_port

SNAPSRC_DEVICES="$work/devices" SNAPSRC_UNATTENDED="$work/linux-boxes.log" TMPDIR="$work/tmp" \
  SNAPSRC_REGISTRY="$work/none.reg" "$linux_bin/camera_download" "$work/linux"
SNAPSRC_DEVICES="$port" SNAPSRC_UNATTENDED="Z:$work/windows-boxes.log" \
  "$wine_run" "$windows_bin/camera_download.exe" "Z:$work/windows"

for kind in bar jpg bmp avi; do
  count=$(find "$work/linux" -name "*.$kind" | wc -l)
  [ "$count" -gt 0 ] || { echo "the Linux build wrote no .$kind file"; exit 1; }
  echo "$count .$kind files"
done
diff -r "$work/linux" "$work/windows"
echo "every file byte for byte the same"
