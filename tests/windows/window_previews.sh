#!/usr/bin/env bash
# Pictures of the Windows window under Wine for people to look at beside the
# Linux ones (build/art-preview/): the source's window in snapgrab.exe on an
# X server of its own, clicked with xdotool and photographed from the screen
# (ffmpeg's x11grab), in English, Traditional and Simplified Chinese:
#   window-fresh-*.png     as it opens
#   window-browsing-*.png  page 1 after the download, three pictures left out,
#                          the pointer resting on the transfer button
#   window-page2-*.png     the second page
#   tooltip-cell-*.png     the tip of a cell, with the window around it
#   viewer-*.png           the quick viewer of the first picture
#   adjustment-dialog-*.png  the adjustment dialog
# The camera is the Linux previews' twelve pictures (a clip first).
#
# Usage: window_previews.sh <linux bin> <windows build> <DSM file> <out folder>
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/session.sh"
source "$(dirname "$0")/source_window.sh"
linux_bin=$1 build=$2 dsm=$3 out=$4
bin=$build/bin
wine_run=$build/wine-run
work=$build/previews-work

for need in "$linux_bin/simcam" /usr/bin/Xvfb /usr/bin/xdotool /usr/bin/ffmpeg /usr/bin/localedef; do
  [ -x "$need" ] || { echo "window_previews: $need is missing (bash scripts/build.sh build; packages xvfb xdotool ffmpeg locales)"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work/locales" "$out"
rm -f "$out"/window-*.png "$out"/tooltip-cell-*.png "$out"/viewer-*.png "$out"/adjustment-dialog-*.png
pids=()
trap stop_session EXIT

# The Chinese locales, made for this run only: Wine takes its language from them.
for locale in zh_TW zh_CN; do localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>/dev/null || true; done
export LOCPATH=$work/locales

start_xvfb "$work/xvfb.log"

start_simcam "$linux_bin/simcam" "$work/camera" "$work/camera.log" --pictures none --clip 160x120,frames=3 \
  --photo 320x240 --photo 160x120 --photo 160x120 --photo 320x240 --photo 160x120 --photo 160x120 \
  --photo 320x240 --photo 160x120 --photo 160x120 --photo 320x240 --photo 160x120

read_layout "$work/layout.txt"

# The screen's pixels of a rectangle.
grab() { ffmpeg -v error -f x11grab -draw_mouse 0 -video_size "$3x$4" -i "$DISPLAY+$1,$2" -frames:v 1 -y "$5"; }
grab_window() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$2"
}
# The window that came up since `before` (a list of ids), leaving tips aside.
grab_new_window() {
  local id
  for id in $(comm -13 <(echo "$1") <(visible_windows | sort)); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" -ge 100 ] && [ "$HEIGHT" -ge 80 ]; then
      grab "$X" "$Y" "$WIDTH" "$HEIGHT" "$2"
      return 0
    fi
  done
  echo "window_previews: no window for $(basename "$2")"
}

status=0
prefix_stores | xargs -r rm -rf
for language in en zh_TW zh_CN; do
  case $language in
    en) lang=C.UTF-8 ;;
    *) lang=$language.UTF-8 ;;
  esac
  LANG=$lang LC_ALL=$lang SNAPSRC_DEVICES=$simcam_port SNAPSRC_UNATTENDED="Z:$work/boxes-$language.log" \
    SNAPSRC_WINE_WINDOWS=x11 TWAINDSM_SOURCE="Z:$bin/SNAPSRC.DS" \
    "$wine_run" "$bin/snapgrab.exe" --acquire --dsm "Z:$bin/$dsm" --out "Z:$work/out-$language" \
    >"$work/snapgrab-$language.log" 2>&1 &
  pids+=($!)
  if ! find_source_window; then
    echo "window_previews: $language: the source's window did not show"
    cat "$work/snapgrab-$language.log"
    status=1
    SNAPSRC_WINE_WINDOWS=x11 "$wine_run" --stop
    continue
  fi
  xdotool mousemove 0 0
  sleep 1
  grab_window "$source_window" "$out/window-fresh-$language.png"
  click_control 120
  for _ in $(seq 600); do [ "$(stored_pictures)" -ge 14 ] && break; sleep 0.1; done
  sleep 3
  for cell in 112 114 116; do click_control $cell; done
  point_at 123
  sleep 0.3
  grab_window "$source_window" "$out/window-browsing-$language.png"
  point_at 110
  sleep 2
  grab "$((left - 40))" "$((top - 10))" "$((window_width + 80))" "$((window_height + 60))" "$out/tooltip-cell-$language.png"
  click_control 122
  xdotool mousemove 0 0
  sleep 0.5
  grab_window "$source_window" "$out/window-page2-$language.png"
  click_control 121
  before=$(visible_windows | sort)
  click_control 110 3  # a right click opens the viewer
  xdotool mousemove 0 0
  sleep 1.5
  grab_new_window "$before" "$out/viewer-$language.png"
  before=$(visible_windows | sort)
  click_control 126  # edit image: the adjustment dialog
  xdotool mousemove 0 0
  sleep 1.5
  grab_new_window "$before" "$out/adjustment-dialog-$language.png"
  SNAPSRC_WINE_WINDOWS=x11 "$wine_run" --stop
  prefix_stores | xargs -r rm -rf
  sleep 0.5
done
ls "$out"
exit $status
