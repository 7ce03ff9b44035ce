#!/usr/bin/env bash
# Sets up, builds and runs the whole flow on a machine with no camera and no
# display: simcam with its own pictures, the source opened through the DSM, and
# snapgrab --demo clicking the source's window as a person would (download,
# pages, selection, save, transfer). Ends with a table of what came out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

out="$PWD/build/demo"
session=$(mktemp -d)
trap 'kill "${camera:-}" 2>/dev/null || true; rm -rf "$session"' EXIT
rm -rf "$out"
mkdir -p "$out" "$session/devices" "$session/tmp"
export SNAPSRC_DEVICES="$session/devices" TMPDIR="$session/tmp"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$session}"
export SNAPSRC_UNATTENDED="$out/message-boxes.log" SNAPSRC_SAVE_AS="$out/saved/photo;jpg"
mkdir -p "$out/saved"

build/bin/simcam --devices "$SNAPSRC_DEVICES" >"$session/simcam.log" &
camera=$!
for _ in $(seq 100); do [ -S "$SNAPSRC_DEVICES/simcam0" ] && break; sleep 0.1; done
[ -S "$SNAPSRC_DEVICES/simcam0" ] || { echo "simcam did not start" >&2; cat "$session/simcam.log" >&2; exit 1; }

# Without a display the window is drawn offscreen; with one it shows.
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
status=0
build/bin/snapgrab --demo --dsm "$PWD/build/bin/libtwaindsm.so.2" --out "$out" | tee "$out/snapgrab.log" || status=$?

echo
printf '%-12s %-40s %10s\n' "what" "file" "bytes"
shopt -s nullglob
for f in "$out"/image*.png; do printf '%-12s %-40s %10s\n' "transferred" "${f#$PWD/}" "$(stat -c %s "$f")"; done
for f in "$out"/saved/*.jpg "$out"/saved/*.bmp; do printf '%-12s %-40s %10s\n' "saved photo" "${f#$PWD/}" "$(stat -c %s "$f")"; done
for f in "$out"/saved/*.avi; do printf '%-12s %-40s %10s\n' "saved clip" "${f#$PWD/}" "$(stat -c %s "$f")"; done
echo "pictures of the window at each step: ${out#$PWD/}/window/"
exit "$status"
