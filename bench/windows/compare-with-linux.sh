#!/usr/bin/env bash
# The Windows builds under Wine beside the Linux build, each bench run by the
# three builds one after the other in the same minutes: the JPEG encoder, the
# thumbnail page, the memory transfer against memcpy in its own process, and
# the download's CPU per picture from one simcam of the Linux build (over its
# Unix socket for Linux, its loopback TCP port for Wine). Prints each build's
# figures, its ratio to the Linux build's, the kernel sets each build runs and
# the load average before and after.
# Last, a whole acquire session of the default camera (snapgrab --acquire
# --demo: download, pages, selections, save, transfer, close) by each build,
# against the camera's own waits for the same work, which are slept for real:
# the sum of the waits camera_download meets on a virtual clock for the same
# camera's open and download, as sane_bench does. Needs Xvfb for the Windows
# builds' windows; left out without it.
# Usage: bash bench/windows/compare-with-linux.sh [rounds]
# (needs build/, build-win32/ and build-win64/ built with the benchmarks, and
# build/bin/simcam). LINUX_BENCH, WIN32_BENCH and WIN64_BENCH name other
# folders of bench programs (earlier builds', for a before-and-after table);
# a bench missing there is left out of its table.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/session.sh
rounds=${1:-7}
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)

jpeg_rates() {  # picture size MP/s, one line per case
  awk '$3 ~ /^[0-9.]+$/ && $2 ~ /x/ {print $1, $2, $3}'
}
page_times() {  # size quality ms, one line per case
  sed -n 's/^ *\([0-9]*x[0-9]*\) *\([a-z]*\) *page of 9: *\([0-9.]*\) ms.*/\1 \2 \3/p'
}

work=$(mktemp -d)
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done || true; rm -rf "$work"' EXIT
# Thirty photos of 640 x 480 for the downloads; the camera's waits go to each
# bench's virtual clock.
photos=()
for _ in $(seq 30); do photos+=(--photo 640x480); done
start_simcam build/bin/simcam "$work/devices" "$work/simcam.log" --pictures none "${photos[@]}"

linux_bench=${LINUX_BENCH:-build/bin}
win32_bench=${WIN32_BENCH:-build-win32/bin}
win64_bench=${WIN64_BENCH:-build-win64/bin}

declare -A jpeg page kernels memxfer download
run() {
  local name=$1; shift
  local out
  # Wine's programs end their lines with a carriage return.
  out=$("$@" jpeg_bench "$rounds" | tr -d '\r')
  jpeg[$name]=$(jpeg_rates <<<"$out")
  kernels[$name]="jpeg $(sed -n 's/^kernels: //p' <<<"$out" | grep . || echo -)"
  out=$("$@" thumbnail_bench | tr -d '\r')
  page[$name]=$(page_times <<<"$out")
  kernels[$name]+="; development $(sed -n 's/.*development kernels: //p' <<<"$out" | grep . || echo -)"
  out=$("$@" memxfer_bench "$rounds" | tr -d '\r')
  memxfer[$name]=$(sed -n 's/.*: \([0-9.]*\) us per picture, memcpy of the same rows: \([0-9.]*\) us; ratio \([0-9.]*\)/\1 \2 \3/p' <<<"$out")
  kernels[$name]+="; row copy $(sed -n 's/^row copy kernels: //p' <<<"$out" | grep . || echo -)"
  out=$(SNAPSRC_DEVICES=$(devices_for "$name") "$@" download_bench --camera 5 | tr -d '\r')
  download[$name]=$(sed -n 's/^cpu us\/pic \([0-9.]*\)  wall us\/pic \([0-9.]*\).*/\1 \2/p' <<<"$out")
}
devices_for() { if [ "$1" = linux ]; then echo "$work/devices"; else echo "$simcam_port"; fi; }
# A bench the folder does not hold prints nothing.
linux() { local bench=$1; shift; [ ! -x "$linux_bench/$bench" ] || "$linux_bench/$bench" "$@"; }
win32() { local bench=$1; shift; [ ! -f "$win32_bench/$bench.exe" ] || build-win32/wine-run "$win32_bench/$bench.exe" "$@"; }
win64() { local bench=$1; shift; [ ! -f "$win64_bench/$bench.exe" ] || build-win64/wine-run "$win64_bench/$bench.exe" "$@"; }

run linux linux
run win32 win32
run win64 win64
build-win32/wine-run --stop
build-win64/wine-run --stop

echo "load average before: $load_before; after: $(load)"
echo
for name in linux win32 win64; do printf '%-6s kernels: %s\n' "$name" "${kernels[$name]}"; done
echo
echo "JPEG encoder, megapixels per second (best of $rounds rounds)"
printf '%-8s %-9s %9s %9s %9s %8s %8s\n' picture size Linux win32 win64 "32/Linux" "64/Linux"
paste -d' ' <(echo "${jpeg[linux]}") <(echo "${jpeg[win32]}" | cut -d' ' -f3) <(echo "${jpeg[win64]}" | cut -d' ' -f3) |
  awk '{printf "%-8s %-9s %9.1f %9.1f %9.1f %8.2f %8.2f\n", $1, $2, $3, $4, $5, $4 / $3, $5 / $3}'
echo
echo "Thumbnail page of nine from .bar files, milliseconds (median of 15 runs)"
printf '%-9s %-7s %9s %9s %9s %8s %8s\n' size quality Linux win32 win64 "32/Linux" "64/Linux"
paste -d' ' <(echo "${page[linux]}") <(echo "${page[win32]}" | cut -d' ' -f3) <(echo "${page[win64]}" | cut -d' ' -f3) |
  awk '{printf "%-9s %-7s %9.1f %9.1f %9.1f %8.2f %8.2f\n", $1, $2, $3, $4, $5, $4 / $3, $5 / $3}'
echo
echo "Memory transfer of 1280 x 960 against memcpy of the same rows in the same process, microseconds (medians)"
printf '%-6s %9s %9s %8s\n' build transfer memcpy ratio
for name in linux win32 win64; do
  read -r x c r <<<"${memxfer[$name]:-- - -}"
  printf '%-6s %9s %9s %8s\n' "$name" "$x" "$c" "$r"
done
echo
echo "Download of 30 photos of 640 x 480 from one simcam, per picture (camera waits on a virtual clock)"
printf '%-6s %12s %12s %9s %9s\n' build "cpu us" "wall us" "cpu/Linux" "wall/Linux"
read -r linux_cpu linux_wall <<<"${download[linux]:-0 0}"
for name in linux win32 win64; do
  read -r cpu wall <<<"${download[$name]:-0 0}"
  awk -v n="$name" -v c="$cpu" -v w="$wall" -v lc="$linux_cpu" -v lw="$linux_wall" \
    'BEGIN {if (c == 0 || lc == 0) printf "%-6s %12s %12s %9s %9s\n", n, "-", "-", "-", "-";
            else printf "%-6s %12.1f %12.1f %9.2f %9.2f\n", n, c, w, c / lc, w / lw}'
done

# --- A whole acquire session of the default camera: the builds' own programs,
# so not with other folders of benches.
if [ -n "${LINUX_BENCH:-}${WIN32_BENCH:-}${WIN64_BENCH:-}" ]; then
  exit 0
fi
if [ ! -x /usr/bin/Xvfb ] || [ ! -x build/bin/snapgrab ] || [ ! -x build/bin/camera_download ]; then
  echo
  echo "acquire session left out: needs /usr/bin/Xvfb, build/bin/snapgrab and build/bin/camera_download"
  exit 0
fi
start_simcam build/bin/simcam "$work/camera" "$work/camera.log"
camera_port=$simcam_port
start_xvfb "$work/xvfb.log"
mkdir -p "$work/tmp" "$work/runtime" "$work/download" && chmod 700 "$work/runtime"
now() { date +%s.%N; }
since() { echo "$(now) - $1" | bc; }
waits=$(SNAPSRC_DEVICES="$work/camera" TMPDIR="$work/tmp" build/bin/camera_download "$work/download" 2>/dev/null |
  awk '/^wait/ {s += $2} END {printf "%.2f", s / 1000}')
declare -A whole start
started=$(now)
build/bin/snapgrab --version >/dev/null
start[linux]=$(since "$started")
started=$(now)
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" SNAPSRC_DEVICES="$work/camera" QT_QPA_PLATFORM=offscreen \
  build/bin/snapgrab --demo --xfer memory --out "$work/acquire-linux" --dsm build/bin/libtwaindsm.so.2 >"$work/acquire-linux.log" 2>&1 ||
  { cat "$work/acquire-linux.log"; exit 1; }
whole[linux]=$(since "$started")
for name in win32 win64; do
  bin=$PWD/build-$name/bin
  dsm=TWAINDSM.DLL
  [ "$name" = win32 ] && dsm=TWAIN_32.DLL
  windows() {
    SNAPSRC_WINE_WINDOWS=x11 TWAINDSM_SOURCE="Z:$bin/SNAPSRC.DS" "build-$name/wine-run" "$bin/snapgrab.exe" "$@"
  }
  windows --version >/dev/null  # the prefix's server and programs up
  started=$(now)
  windows --version >/dev/null
  start[$name]=$(since "$started")
  started=$(now)
  SNAPSRC_DEVICES=$camera_port windows --dsm "Z:$bin/$dsm" --demo --xfer memory --out "Z:$work/acquire-$name" \
    >"$work/acquire-$name.log" 2>&1 || true
  whole[$name]=$(since "$started")
  grep -q "demo: every step did what it should" "$work/acquire-$name.log" || { cat "$work/acquire-$name.log"; exit 1; }
  SNAPSRC_WINE_WINDOWS=x11 "build-$name/wine-run" --stop
done
echo
echo "A whole acquire session of the default camera (snapgrab --demo --xfer memory), seconds;"
echo "the camera's own waits for its open and download: $waits s (slept for real, as a real camera needs)"
printf '%-6s %8s %15s %13s %9s\n' build whole "program start" "above waits" "/Linux"
linux_above=$(echo "${whole[linux]} - ${start[linux]} - $waits" | bc)
for name in linux win32 win64; do
  above=$(echo "${whole[$name]} - ${start[$name]} - $waits" | bc)
  awk -v n="$name" -v w="${whole[$name]}" -v s="${start[$name]}" -v a="$above" -v l="$linux_above" \
    'BEGIN {printf "%-6s %8.2f %15.2f %13.2f %9.2f\n", n, w, s, a, a / l}'
done
