#!/usr/bin/env bash
# The path a real camera takes on Windows, run end to end under Wine: the
# source's kernel-streaming driver finds the capture filter double among the
# video input devices, takes the driver double's handle from it and sends its
# 40-byte requests with DeviceIoControl; the driver double, loaded by Wine's
# device host, relays them to simcam on its loopback port.
#
# 1. Discovery, device by device (kernel_streaming_discovery_test.exe).
# 2. One simcam, downloaded once over the camera wire and once through the
#    kernel-streaming path, for the default camera and each way a camera
#    misbehaves: the same files byte for byte, the same messages and outcome,
#    the same requests as the camera saw them, the same waits between them.
# 3. Nothing of the doubles is left in the prefix afterwards.
#
# Usage: kernel_streaming_path.sh <linux bin> <windows build> <work folder>
# Exits 77 (skipped) without the Linux build.
set -euo pipefail
here=$(dirname "$0")
source "$here/../../scripts/lib/session.sh"
source "$here/../../scripts/lib/kscam.sh"
linux_bin=$1 build=$2 work=$3
bin=$build/bin
wine_run=$build/wine-run
sys=$bin/kscam.sys

[ -x "$linux_bin/simcam" ] || { echo "skipped: no Linux build in $linux_bin (bash scripts/build.sh build)"; exit 77; }

# A prefix of this test's own: the doubles change the machine.
export SNAPSRC_WINE_PREFIX=kscam
unset SNAPSRC_DEVICES SNAPSRC_UNATTENDED
rm -rf "$work"
mkdir -p "$work"
pids=()
stop_camera() {
  local pid=${pids[-1]}
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  unset 'pids[-1]'
}
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  "$wine_run" --stop
}
trap finish EXIT
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# --- 1. Discovery, against a camera behind the driver.
start_simcam "$linux_bin/simcam" "$work/discovery" "$work/discovery.log"
kscam_install "$wine_run" "$bin" "$sys" "$simcam_port" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the doubles did not go into the prefix"; exit 1; }
"$wine_run" "$bin/kernel_streaming_discovery_test.exe" || fail "discovery"
stop_camera
"$wine_run" "$bin/kscam_setup.exe" device-add "KX3300A Digital Camera"

# --- 2. Both paths, each camera served afresh for each path.
# download PATH DIR SIMCAM-OPTIONS...: one camera_download through PATH
# (wire or ks) into DIR, with the camera's trace beside it.
download() {
  local path=$1 dir=$2
  shift 2
  mkdir -p "$dir/files"
  start_simcam "$linux_bin/simcam" "$dir/devices" "$dir/simcam.log" --trace "$dir/trace" "$@"
  local devices=
  if [ "$path" = wire ]; then
    devices=$simcam_port
  else
    "$wine_run" "$bin/kscam_setup.exe" driver-port "$simcam_port"
  fi
  local rc=0
  SNAPSRC_DEVICES=$devices SNAPSRC_UNATTENDED="Z:$dir/messages" \
    "$wine_run" "$bin/camera_download.exe" "Z:$dir/files" >"$dir/out" 2>&1 || rc=$?
  echo "exit $rc" >>"$dir/out"
  tr -d '\r' <"$dir/out" >"$dir/outcome"
  touch "$dir/messages" "$dir/trace"
  stop_camera
}

scenarios=(
  "default|--seed 7"
  "unplugged mid-download|--seed 3 --gone-after 3"
  "no status register|--no-status-register"
  "substitution rule|--scenario $here/../../outside/camera/scenarios/substitution.txt"
  "sizes not accepted|--pictures none --photo 800x600 --photo 352x288 --photo 1024x768"
  "frame markers missing|--pictures none --photo 320x240,markers=missing --photo 176x144,markers=damaged"
  "more bytes than asked|--pictures none --photo 640x480 --extra-block-bytes 300"
  "block reads fail|--fail 200"
  "register reads fail|--fail 301"
  "no pictures|--no-pictures"
  "no usable camera|--presence 1"
)
printf '%-24s %-8s %-8s %-9s %-6s %s\n' scenario files requests messages waits outcome
for each in "${scenarios[@]}"; do
  name=${each%%|*}
  read -r -a options <<<"${each#*|}"
  dir=$work/${name// /-}
  download wire "$dir/wire" "${options[@]}"
  download ks "$dir/ks" "${options[@]}"
  same() { cmp -s "$dir/wire/$1" "$dir/ks/$1" && echo same || { fail "$name: $1 differs"; echo DIFFERS; }; }
  files=$(diff -r "$dir/wire/files" "$dir/ks/files" >/dev/null && echo same || { fail "$name: files differ"; echo DIFFERS; })
  printf '%-24s %-8s %-8s %-9s %-6s %s\n' "$name" "$files" "$(same trace)" "$(same messages)" "$(same outcome)" \
    "$(head -n 1 "$dir/ks/outcome") ($(find "$dir/ks/files" -type f | wc -l) files, $(wc -l <"$dir/ks/trace") requests)"
done
grep -q "^download: failure 0, 9 arrived" "$work/default/ks/outcome" || fail "the default camera's download through the driver"

# --- 3. Out again: no service, no device, no class left, in either view.
kscam_remove "$wine_run" "$bin" >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "the doubles did not come out"; }
classes='CEA52EE3|BC467310|3CD433B0|4B5C8E0D'
for view in 32 64; do
  ! "$wine_run" reg query 'HKLM\System\CurrentControlSet\Services\kscam' /reg:$view >/dev/null 2>&1 ||
    fail "the driver's service is left in the prefix"
  ! "$wine_run" reg query 'HKLM\Software\Classes\CLSID' /reg:$view /s 2>/dev/null | grep -q -i -E "$classes" ||
    fail "a device or a filter class is left in the prefix ($view-bit view)"
done
exit $status
