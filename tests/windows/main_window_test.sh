#!/usr/bin/env bash
# Runs the Windows main window's test program against the Linux build: the
# Linux window's own pictures of the same states (window_previews, Qt's
# offscreen platform) turned into raw BGRA with ffmpeg for the program to
# compare with, and the Linux simcam serving the previews' twelve pictures (a
# clip first) on a loopback TCP port, which the program finds in
# SNAPSRC_DEVICES as the Windows source does (Wine 8 has no Unix sockets).
# Usage: main_window_test.sh <linux bin> <work folder> <wine-run> <test program> [gtest options]
# Exits 77 (skipped) when the Linux build is not there.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/session.sh"
linux_bin=$1 work=$2 wine_run=$3
shift 3

for need in "$linux_bin/simcam" "$linux_bin/window_previews"; do
  [ -x "$need" ] || { echo "no $need: build the Linux build first (bash scripts/build.sh build)"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/linux"
QT_QPA_PLATFORM=offscreen "$linux_bin/window_previews" "$work/linux" >/dev/null
for state in fresh browsing; do
  ffmpeg -v error -i "$work/linux/window-$state-en.png" -f rawvideo -pix_fmt bgra "$work/linux/window-$state-en.bgra"
done

# The previews' camera: the clip, then photos of 320 x 240 and 160 x 120.
pictures="--pictures none --clip 160x120,frames=3,seed=40"
for i in $(seq 0 10); do
  if [ $((i % 3)) -eq 0 ]; then size=320x240; else size=160x120; fi
  pictures+=" --photo $size,seed=$((50 + i))"
done
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true' EXIT
# shellcheck disable=SC2086 # the options are words
start_simcam "$linux_bin/simcam" "$work/devices" "$work/simcam.log" $pictures
SNAPSRC_DEVICES=$simcam_port SNAPSRC_LINUX_PICTURES="Z:$work/linux" "$wine_run" "$@"
