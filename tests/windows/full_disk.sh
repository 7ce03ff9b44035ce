#!/usr/bin/env bash
# Mounts small tmpfs disks and runs the Windows full-disk test on them under
# Wine, through Wine's Z: drive, against the Linux build's simcam on a
# loopback TCP port: two 320 x 240 photos, then two clips of four 160 x 120
# frames. Each disk takes the first file of its kind whole and not the second:
# disk for a file transfer and a whole-file write, store for the raw picture
# store (one photo), photos for BMPs, clips for AVIs (the sizes of the Linux
# build's tests of the same rules); folders is roomy, for a folder removed
# under a save and for long names; readonly is mounted read-only. Mounting
# needs root (CI runs as root).
# Usage: full_disk.sh <linux bin> <work folder> <wine-run> <test program> [gtest options]
# Exits 77 (skipped) when not root or when the Linux build is not there.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/session.sh"
linux_bin=$1 work=$2 wine_run=$3
shift 3
[ "$(id -u)" = 0 ] || { echo "mounting a small tmpfs needs root"; exit 77; }
[ -x "$linux_bin/simcam" ] || { echo "no $linux_bin/simcam: build the Linux build first (bash scripts/build.sh build)"; exit 77; }
disks=(disk:600k store:100k photos:300k clips:160k folders:4m)
mounted=()
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  for each in "${mounted[@]}"; do umount "$each" || true; done
}
trap cleanup EXIT
for each in "${disks[@]}"; do
  folder=$work/${each%%:*}
  mkdir -p "$folder"
  mountpoint -q "$folder" && umount "$folder"
  mount -t tmpfs -o "size=${each##*:}" tmpfs "$folder"
  mounted+=("$folder")
done
# And a folder no one may write in, as a read-only disk shows itself to Wine.
readonly_folder=$work/readonly
mkdir -p "$readonly_folder"
mountpoint -q "$readonly_folder" && umount "$readonly_folder"
mount -t tmpfs -o size=100k,ro tmpfs "$readonly_folder"
mounted+=("$readonly_folder")
start_simcam "$linux_bin/simcam" "$work/devices" "$work/simcam.log" --pictures none \
  --photo 320x240,seed=1 --photo 320x240,seed=2 --clip 160x120,frames=4,seed=3 --clip 160x120,frames=4,seed=4
SNAPSRC_FULL_DISK="Z:$work" SNAPSRC_DEVICES=$simcam_port "$wine_run" "$@"
