# Shell functions for the scripts that run the flow: a simulated camera on a
# loopback port (for the Windows build under Wine) and an X server of the
# script's own. Sourced; each records what it starts in the array `pids`
# for the caller to stop.

# start_simcam SIMCAM DEVICES LOG [simcam options]: serves a camera in the
# device folder DEVICES and on a free loopback port, which it puts in
# `simcam_port`. Fails (with simcam's log) when the camera does not come up.
start_simcam() {
  local simcam=$1 devices=$2 log=$3
  shift 3
  mkdir -p "$devices"
  # The log exists before the first look at it: the camera's own shell opens
  # it only once scheduled.
  : >"$log"
  "$simcam" --devices "$devices" --tcp 0 "$@" >"$log" 2>&1 &
  pids+=($!)
  simcam_port=
  for _ in $(seq 300); do
    simcam_port=$(sed -n 's/^simcam: and on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
    [ -n "$simcam_port" ] && return 0
    sleep 0.1
  done
  echo "simcam did not start" >&2
  cat "$log" >&2
  return 1
}

# start_xvfb LOG: an X server on the first free display from :150 on, of
# 1024 x 768; exports DISPLAY.
start_xvfb() {
  local log=$1 n
  for n in $(seq 150 199); do
    [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "Xvfb did not start" >&2
  cat "$log" >&2
  return 1
}
