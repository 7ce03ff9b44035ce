#!/usr/bin/env bash
# The whole flow of the Windows build as a person meets it, under Wine on an
# X server (Xvfb), through our DSM, against the Linux build's simcam:
#
# 1. snapgrab.exe --demo once per transfer mechanism: download 9, pages,
#    select none, toggle three, save 2 JPEG + 1 AVI, select all, transfer 9.
#    Every transferred picture must be pixel for pixel what the Linux
#    snapgrab receives from the same camera, every saved file byte for byte
#    what the Linux source saves, and the raw picture store must be gone.
#    Then once more (native) through the camera's own kernel-streaming driver
#    code, with the camera doubles in the prefix. Then the launcher (snapgrab.exe KX3300 --demo): the download starts by
#    itself and transfer stays disabled.
# 2. xdotool's pointer on the window of snapgrab.exe --acquire: download, a
#    cell, transfer; a press in a transparent corner of the window's region
#    lands on the window below.
#
# Usage: snapgrab_flow.sh <linux bin> <windows build> <DSM file> <work folder>
# Exits 77 (skipped) without the Linux build, Xvfb, xdotool or ffmpeg.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/session.sh"
source "$(dirname "$0")/../../scripts/lib/kscam.sh"
source "$(dirname "$0")/source_window.sh"
linux_bin=$1 build=$2 dsm=$3 work=$4
bin=$build/bin
wine_run=$build/wine-run

for need in "$linux_bin/simcam" "$linux_bin/snapgrab" "$linux_bin/click_catcher" /usr/bin/Xvfb /usr/bin/xdotool \
  /usr/bin/ffmpeg; do
  [ -x "$need" ] || { echo "skipped: $need is missing (bash scripts/build.sh build; packages xvfb xdotool ffmpeg)"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
# The demos answer the source's dialogs themselves, into their own folders.
unset SNAPSRC_UNATTENDED SNAPSRC_SAVE_AS
pids=()
trap stop_session EXIT

# An X server of this run's own.
start_xvfb "$work/xvfb.log"

# A picture's pixels, whoever wrote the file.
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum | cut -d' ' -f1; }

# Raw picture stores the source left in the prefix's temporary folders.
left_stores() { prefix_stores | wc -l; }

windows() {
  SNAPSRC_WINE_WINDOWS=x11 TWAINDSM_SOURCE="Z:$bin/SNAPSRC.DS" "$wine_run" "$bin/snapgrab.exe" --dsm "Z:$bin/$dsm" "$@"
}

status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# Stores of runs that were stopped (this script stops its last launcher) are
# not this run's to judge.
prefix_stores | xargs -r rm -rf

# --- 1. The demo, once per mechanism, against the Linux snapgrab's pictures.
start_simcam "$linux_bin/simcam" "$work/camera" "$work/camera.log"
camera_port=$simcam_port
mkdir -p "$work/linux-tmp"
mkdir -m 700 "$work/runtime"
TMPDIR="$work/linux-tmp" XDG_RUNTIME_DIR="$work/runtime" \
  SNAPSRC_DEVICES="$work/camera" QT_QPA_PLATFORM=offscreen "$linux_bin/snapgrab" --demo --xfer native --out "$work/linux" --dsm "$linux_bin/libtwaindsm.so.2" \
  >"$work/linux.log" 2>&1 || { cat "$work/linux.log"; fail "the Linux snapgrab's demo"; exit 1; }
linux_pictures=("$work"/linux/image*.png)
echo "the Linux snapgrab received ${#linux_pictures[@]} pictures"

# demo LABEL MECHANISM DEVICES: one demo run with that transfer mechanism,
# the camera found through DEVICES (simcam's port; empty: the camera's own
# driver), checked against the Linux snapgrab's and shown as a table row.
demo() {
  local label=$1 xfer=$2 devices=$3
  local out=$work/windows-$label started seconds same=0 received saved shots name picture
  started=$(date +%s)
  SNAPSRC_DEVICES=$devices windows --demo --xfer "$xfer" --out "Z:$out" >"$out.log" 2>&1 || true
  seconds=$(( $(date +%s) - started ))
  grep -q "demo: every step did what it should" "$out.log" || { cat "$out.log"; fail "$label: the demo"; }
  for picture in "${linux_pictures[@]}"; do
    name=$(basename "$picture")
    if [ -f "$out/$name" ] && [ "$(pixels "$out/$name")" = "$(pixels "$picture")" ]; then
      same=$((same + 1))
    else
      fail "$label: $name differs from the Linux snapgrab's"
    fi
  done
  received=$(find "$out" -maxdepth 1 -name 'image*.png' | wc -l)
  [ "$received" -eq "${#linux_pictures[@]}" ] || fail "$label: $received pictures, not ${#linux_pictures[@]}"
  [ -z "$(find "$out" -maxdepth 1 -name '*.bmp')" ] || fail "$label: a file transfer's BMP was left behind"
  diff -r "$work/linux/saved" "$out/saved" >/dev/null || fail "$label: the saved files differ from the Linux source's"
  # The messages the person met (and the beeps), as the Linux source gave them.
  diff <(tr -d '\r' <"$out/message-boxes.log") "$work/linux/message-boxes.log" ||
    fail "$label: the source's messages differ from the Linux source's"
  saved=$(find "$out/saved" -type f | wc -l)
  shots=$(find "$out/window" -name '*.png' | wc -l)
  [ "$shots" -eq "$(find "$work/linux/window" -name '*.png' | wc -l)" ] || fail "$label: $shots pictures of the window"
  [ "$(left_stores)" -eq 0 ] || fail "$label: the raw picture store was left behind"
  printf '%-10s %-7s %-9s %-10s %-8s %s (%ss)\n' "$label" "$( [ $status = 0 ] && echo ok || echo FAILED)" \
    "$received" "$same" "$saved" "$shots" "$seconds"
}

printf '%-10s %-7s %-9s %-10s %-8s %s\n' mechanism result pictures same-pixels saved window-pictures
for xfer in native memory file; do demo "$xfer" "$xfer" "$camera_port"; done
# Once more through the camera's own driver: the kernel-streaming doubles in
# this prefix, relaying to the same camera.
SNAPSRC_WINE_WINDOWS=x11 kscam_install "$wine_run" "$bin" "$bin/kscam.sys" "$camera_port" >"$work/kscam.log" 2>&1 ||
  { cat "$work/kscam.log"; fail "the camera doubles did not go into the prefix"; }
demo ks-native native ""
SNAPSRC_WINE_WINDOWS=x11 kscam_remove "$wine_run" "$bin" >>"$work/kscam.log" 2>&1 ||
  { cat "$work/kscam.log"; fail "the camera doubles did not come out of the prefix"; }

# The launcher: the download starts by itself, transfer stays disabled, the
# source's own save button saves every picture and its close button ends it.
SNAPSRC_DEVICES=$camera_port windows KX3300 --demo --out "Z:$work/launcher" >"$work/launcher.log" 2>&1 || true
if grep -q "demo: every step did what it should" "$work/launcher.log"; then
  grep "download-by-itself" "$work/launcher.log" | tr -d '\r'
else
  cat "$work/launcher.log"
  fail "the launcher's demo"
fi
[ "$(left_stores)" -eq 0 ] || fail "launcher: the raw picture store was left behind"

# --- 2. The X server's pointer on the window of snapgrab.exe --acquire.
QT_QPA_PLATFORM=xcb "$linux_bin/click_catcher" >"$work/catcher.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/catcher.log" && break; sleep 0.1; done
# Two photos and a clip of three frames.
start_simcam "$linux_bin/simcam" "$work/small-camera" "$work/small-camera.log" \
  --pictures none --photo 640x480 --photo 176x144 --clip 160x120,frames=3
SNAPSRC_DEVICES=$simcam_port SNAPSRC_UNATTENDED="Z:$work/boxes.log" windows --acquire --out "Z:$work/pointer" \
  >"$work/pointer.log" 2>&1 &
pids+=($!)

read_layout "$work/layout.txt"
if ! find_source_window; then
  fail "the source's window ($window_width x $window_height) did not show on the X server"
  exit 1
fi

click $((left + 2)) $((top + 2))
for _ in $(seq 100); do grep -q "press $((left + 2)) $((top + 2))" "$work/catcher.log" && break; sleep 0.1; done
grep -q "press $((left + 2)) $((top + 2))" "$work/catcher.log" ||
  fail "a press in the window's transparent corner did not reach the window below"
click_control 120  # download
for _ in $(seq 600); do [ "$(stored_pictures)" -ge 5 ] && break; sleep 0.1; done
sleep 3  # the cells are enabled once the download has let the camera go
click_control 110  # the first cell: the first photo is left out
click_control 123  # transfer
for _ in $(seq 600); do [ "$(find "$work/pointer" -name '*.png' 2>/dev/null | wc -l)" -ge 2 ] && break; sleep 0.1; done
received=$(find "$work/pointer" -name '*.png' 2>/dev/null | wc -l)
[ "$received" -eq 2 ] || fail "the pointer's transfer brought $received pictures, not 2"
! grep -q "press $((left + 120)) " "$work/catcher.log" || fail "a press on the skin went through to the window below"
echo "pointer: the corner let a press through; download, a cell and transfer brought $received pictures"
SNAPSRC_WINE_WINDOWS=x11 "$wine_run" --stop

# One launcher at a time: a second one brings the first one up and ends.
xdotool mousemove 0 0
SNAPSRC_DEVICES=$simcam_port SNAPSRC_UNATTENDED="Z:$work/boxes.log" windows KX3300 >"$work/launcher-first.log" 2>&1 &
pids+=($!)
find_source_window || fail "the first launcher's window did not show"
SNAPSRC_DEVICES=$simcam_port windows KX3300 >"$work/launcher-second.log" 2>&1 ||
  fail "the second launcher ended with an error"
grep -q "open already" "$work/launcher-second.log" || { cat "$work/launcher-second.log"; fail "a second launcher opened the camera again"; }
echo "launcher: a second one brought the first one up"
exit $status
