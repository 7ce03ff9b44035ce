#!/usr/bin/env bash
# Sets up, builds and runs the whole flow on a machine with no camera and no
# display: simcam with its own pictures, the source opened through the DSM, and
# snapgrab --demo clicking the source's window as a person would (download,
# pages, selection, save, transfer). Ends with a table of what came out.
#
# --windows runs the same flow with the 32-bit Windows build under Wine, on an
# X server of its own (Xvfb): snapgrab.exe, our TWAIN_32.DLL and SNAPSRC.DS
# against the same simcam, writing into build-win32/demo/ what the Linux run
# writes into build/demo/, so the two compare file by file.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/session.sh
windows=false
case "${1:-}" in
  --windows) windows=true ;;
  "") ;;
  *) echo "usage: bash scripts/demo.sh [--windows]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
bash scripts/build.sh build
if $windows; then
  bash scripts/install-windows-deps.sh
  bash scripts/build-windows.sh
  out="$PWD/build-win32/demo"
else
  out="$PWD/build/demo"
fi

session=$(mktemp -d)
pids=()
cleanup() {
  if $windows; then SNAPSRC_WINE_WINDOWS=x11 build-win32/wine-run --stop || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$session"
}
trap cleanup EXIT
rm -rf "$out"
mkdir -p "$out/saved" "$session/devices" "$session/tmp"
export SNAPSRC_DEVICES="$session/devices" TMPDIR="$session/tmp"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$session}"

start_simcam build/bin/simcam "$SNAPSRC_DEVICES" "$session/simcam.log"

status=0
if $windows; then
  # Wine draws its windows on an X server: one of the demo's own, unless
  # there is a display to watch it on.
  [ -n "${DISPLAY:-}" ] || start_xvfb "$session/xvfb.log"
  # snapgrab.exe answers the source's dialogs itself (message-boxes.log, saved\photo).
  SNAPSRC_DEVICES=$simcam_port SNAPSRC_WINE_WINDOWS=x11 TWAINDSM_SOURCE="Z:$PWD/build-win32/bin/SNAPSRC.DS" \
    build-win32/wine-run build-win32/bin/snapgrab.exe --demo --dsm "Z:$PWD/build-win32/bin/TWAIN_32.DLL" \
    --out "Z:$out" | tr -d '\r' | tee "$out/snapgrab.log" || status=$?
else
  export SNAPSRC_UNATTENDED="$out/message-boxes.log" SNAPSRC_SAVE_AS="$out/saved/photo;jpg"
  # Without a display the window is drawn offscreen; with one it shows.
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
  build/bin/snapgrab --demo --dsm "$PWD/build/bin/libtwaindsm.so.2" --out "$out" | tee "$out/snapgrab.log" || status=$?
fi

echo
printf '%-12s %-40s %10s\n' "what" "file" "bytes"
shopt -s nullglob
for f in "$out"/image*.png; do printf '%-12s %-40s %10s\n' "transferred" "${f#$PWD/}" "$(stat -c %s "$f")"; done
for f in "$out"/saved/*.jpg "$out"/saved/*.bmp; do printf '%-12s %-40s %10s\n' "saved photo" "${f#$PWD/}" "$(stat -c %s "$f")"; done
for f in "$out"/saved/*.avi; do printf '%-12s %-40s %10s\n' "saved clip" "${f#$PWD/}" "$(stat -c %s "$f")"; done
echo "pictures of the window at each step: ${out#$PWD/}/window/"
grep -q "demo: every step did what it should" "$out/snapgrab.log" || status=1
exit "$status"
