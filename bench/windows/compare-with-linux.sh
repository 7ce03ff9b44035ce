#!/usr/bin/env bash
# The JPEG encoder and the thumbnail page of the Windows builds under Wine,
# beside the Linux build, run one after the other in the same minutes; prints
# each build's figures and its ratio to the Linux build's.
# Usage: bash bench/windows/compare-with-linux.sh [rounds]
# (needs build/, build-win32/ and build-win64/ built with the benchmarks).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-7}

jpeg_rates() {  # picture size MP/s, one line per case
  awk '$3 ~ /^[0-9.]+$/ && $2 ~ /x/ {print $1, $2, $3}'
}
page_times() {  # size quality ms, one line per case
  sed -n 's/^ *\([0-9]*x[0-9]*\) *\([a-z]*\) *page of 9: *\([0-9.]*\) ms.*/\1 \2 \3/p'
}

declare -A jpeg page
run() {
  local name=$1; shift
  jpeg[$name]=$("$@" jpeg_bench "$rounds" | jpeg_rates)
  page[$name]=$("$@" thumbnail_bench | page_times)
}
linux() { local bench=$1; shift; build/bin/"$bench" "$@"; }
win32() { local bench=$1; shift; build-win32/wine-run build-win32/bin/"$bench".exe "$@"; }
win64() { local bench=$1; shift; build-win64/wine-run build-win64/bin/"$bench".exe "$@"; }

run linux linux
run win32 win32
run win64 win64
build-win32/wine-run --stop
build-win64/wine-run --stop

echo "JPEG encoder, megapixels per second (best of $rounds rounds)"
printf '%-8s %-9s %9s %9s %9s %8s %8s\n' picture size Linux win32 win64 "32/Linux" "64/Linux"
paste -d' ' <(echo "${jpeg[linux]}") <(echo "${jpeg[win32]}" | cut -d' ' -f3) <(echo "${jpeg[win64]}" | cut -d' ' -f3) |
  awk '{printf "%-8s %-9s %9.1f %9.1f %9.1f %8.2f %8.2f\n", $1, $2, $3, $4, $5, $4 / $3, $5 / $3}'
echo
echo "Thumbnail page of nine from .bar files, milliseconds (median of 15 runs)"
printf '%-9s %-7s %9s %9s %9s %8s %8s\n' size quality Linux win32 win64 "32/Linux" "64/Linux"
paste -d' ' <(echo "${page[linux]}") <(echo "${page[win32]}" | cut -d' ' -f3) <(echo "${page[win64]}" | cut -d' ' -f3) |
  awk '{printf "%-9s %-7s %9.1f %9.1f %9.1f %8.2f %8.2f\n", $1, $2, $3, $4, $5, $4 / $3, $5 / $3}'
