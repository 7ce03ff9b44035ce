#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzz tree, runs every target (or the ones
# named) for the given seconds each, keeps what they learn, and prints a table.
#
#   bash scripts/fuzz.sh [seconds-per-target] [target...]     (default 600, all)
#
# Targets are named with or without their fuzz_ prefix. Settings from the
# environment:
#   FUZZ_HOME      corpora, findings and logs (default ~/.cache/snapsrc-fuzz),
#                  outside the repository so a campaign never dirties it
#   FUZZ_JOBS      processes per target (default: the machine's cores)
#   FUZZ_TMPDIR    where targets that write files do so (default /dev/shm,
#                  memory rather than disk)
#   FUZZ_MIN_FREE_MB  a target is not started with less free space in FUZZ_HOME
#                  (default 2048)
# Each target's corpus is minimised (-merge=1) after its run and seeded from
# fuzz/corpus/<target>. Findings land in FUZZ_HOME/findings/<target>, where
# they stay until someone deals with them; the table counts this run's, and
# the script exits non-zero when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

seconds=${1:-600}
shift || true
home=${FUZZ_HOME:-$HOME/.cache/snapsrc-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
min_free_mb=${FUZZ_MIN_FREE_MB:-2048}
scratch=${FUZZ_TMPDIR:-/dev/shm}
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch=${TMPDIR:-/tmp}

CC=clang CXX=clang++ bash scripts/build.sh build-fuzz -DSNAPSRC_FUZZ=ON

targets=()
if [ $# -gt 0 ]; then
  for t in "$@"; do targets+=("build-fuzz/bin/fuzz_${t#fuzz_}"); done
else
  targets=(build-fuzz/bin/fuzz_*)
fi

mkdir -p "$home/corpus" "$home/findings" "$home/logs"
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

free_mb() { df -Pm "$home" | awk 'NR == 2 { print $4 }'; }

# One line of the table from a target's log: executions, their rate, the
# coverage at the end, whether it still rose in the last quarter of the run.
summarise() {
  awk -v total="$2" '
    /^#[0-9]+: cov: / {
      runs = substr($1, 2) + 0; cov = $3 + 0
      for (i = 1; i <= NF; i++) if ($i == "time:") t = $(i + 1) + 0
      if (t <= total * 0.75) early = cov
    }
    END {
      if (runs == 0) { print "0 0 0 -"; exit }
      trend = (cov > early) ? "growing" : "flat"
      printf "%d %d %d %s\n", runs, runs / (t > 0 ? t : 1), cov, trend
    }' "$1"
}

rows=()
total_findings=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  short=${name#fuzz_}
  [ -x "$target" ] || { echo "no such target: $name" >&2; exit 2; }
  if [ "$(free_mb)" -lt "$min_free_mb" ]; then
    echo "fuzz: less than $min_free_mb MB free in $home; stopping before $name" >&2
    break
  fi
  corpus=$home/corpus/$short
  findings=$home/findings/$short
  log=$home/logs/$short.log
  mkdir -p "$corpus" "$findings"
  seeds=()
  [ -d "fuzz/corpus/$short" ] && seeds=("$repo/fuzz/corpus/$short")
  dict=()
  [ -f "fuzz/dict/$short.dict" ] && dict=("-dict=$repo/fuzz/dict/$short.dict")
  echo "-- $name: ${seconds}s, $jobs process(es)"
  started=$home/logs/$short.started
  touch "$started"
  # A crash, leak or hang is kept and the run goes on, so one finding does
  # not hide the next.
  TMPDIR=$scratch "$target" -fork="$jobs" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$findings/" "${dict[@]}" \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || true
  # The corpus kept for the next campaign: the smallest set with the same coverage.
  merged=$(mktemp -d "$home/merge.XXXXXX")
  if TMPDIR=$scratch "$target" -merge=1 -timeout=25 -rss_limit_mb=4096 "$merged" "$corpus" \
    >>"$log" 2>&1; then
    rm -rf "$corpus" && mv "$merged" "$corpus"
  else
    rm -rf "$merged"
  fi
  found=$(find "$findings" -type f -newer "$started" | wc -l)
  total_findings=$((total_findings + found))
  read -r runs rate cov trend < <(summarise "$log" "$seconds")
  rows+=("$(printf '| %s | %s | %s | %s | %s | %s | %s |' "$short" "$seconds" "$runs" "$rate" "$cov" "$trend" "$found")")
done

table=$home/last-run.md
{
  echo "| target | seconds | executions | execs/s | coverage | last quarter | findings |"
  echo "|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
} | tee "$table"
echo "(table kept in $table; logs in $home/logs, findings in $home/findings)"
[ "$total_findings" -eq 0 ]
