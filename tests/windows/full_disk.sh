#!/usr/bin/env bash
# Mounts a small tmpfs (600 KiB) and runs the Windows full-disk test on it
# under Wine, through Wine's Z: drive. Mounting needs root (CI runs as root).
# Usage: full_disk.sh <work folder> <wine-run> <test program> [gtest options]
# Exits 77 (skipped) when not root.
set -euo pipefail
work=$1 wine_run=$2
shift 2
[ "$(id -u)" = 0 ] || { echo "mounting a small tmpfs needs root"; exit 77; }
mkdir -p "$work/disk"
mountpoint -q "$work/disk" && umount "$work/disk"
mount -t tmpfs -o size=600k tmpfs "$work/disk"
trap 'umount "$work/disk"' EXIT
SNAPSRC_FULL_DISK="Z:$work/disk" "$wine_run" "$@"
