# Shell functions for the scripts that drive the Windows build's window on an
# X server with xdotool. Sourced after scripts/lib/session.sh; uses the
# caller's `wine_run` and `bin`.

# stop_session: the Wine X prefix's server, then whatever start_* started.
stop_session() {
  SNAPSRC_WINE_WINDOWS=x11 "$wine_run" --stop || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# read_layout FILE: where the main window's controls are, from the tables the
# window is built from: `window_width`, `window_height`, rect[ID]="L T W H".
declare -A rect
read_layout() {
  SNAPSRC_WINE_WINDOWS=x11 "$wine_run" "$bin/main_window_layout.exe" | tr -d '\r' >"$1"
  read -r _ window_width window_height < <(grep '^window' "$1")
  local kind id l t w h
  while read -r kind id l t w h; do
    [ "$kind" = control ] && rect[$id]="$l $t $w $h"
  done <"$1"
}

# The X windows of snapgrab.exe (Wine names them after the program).
visible_windows() { xdotool search --onlyvisible --classname snapgrab 2>/dev/null || true; }

# find_source_window: waits up to 30 s for the source's window, a window of
# the layout's size; sets `source_window`, `left` and `top`. False when it
# did not show.
find_source_window() {
  source_window= left= top=
  for _ in $(seq 300); do
    for id in $(visible_windows); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ "$WIDTH" = "$window_width" ] && [ "$HEIGHT" = "$window_height" ]; then
        source_window=$id left=$X top=$Y
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# The real pointer on a screen point, or on the middle of control ID.
click() {
  xdotool mousemove --sync "$1" "$2"
  xdotool click "${3:-1}"
}
point_at() {
  local l t w h
  read -r l t w h <<<"${rect[$1]}"
  xdotool mousemove --sync $((left + l + w / 2)) $((top + t + h / 2))
}
click_control() {
  point_at "$1"
  xdotool click "${2:-1}"
}

# The raw picture stores (MMDDhhmm.nnn) in the X prefix's folders.
prefix_stores() {
  find "${wine_run%/wine-run}/wineprefix-x11/drive_c" -type d -regextype egrep -regex '.*/[0-9]{8}\.[0-9]{3}' \
    2>/dev/null || true
}

# How many raw pictures those stores hold.
stored_pictures() { prefix_stores | xargs -r -I{} find {} -name '*.bar' | wc -l; }
