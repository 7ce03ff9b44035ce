#!/usr/bin/env bash
# snapgrab.exe started as the Start menu's KiddoSnap starts it, with no source
# to open: it tells the person in one message box (here the box's unattended
# record) and ends with status 1, instead of writing to a console nobody sees.
#
# Usage: launcher_failure.sh <windows build> <work folder>
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
export SNAPSRC_WINE_WINDOWS=null  # the launcher makes a window of its own
status=0
SNAPSRC_UNATTENDED="Z:$work/message-boxes.log" TWAINDSM_SOURCE="Z:$work/nowhere/SNAPSRC.DS" \
  "$build/wine-run" "$build/bin/snapgrab.exe" KX3300 >"$work/snapgrab.log" 2>&1 || status=$?
fail() { echo "launcher failure: $*" >&2; cat "$work/snapgrab.log" >&2; exit 1; }
[ "$status" -eq 1 ] || fail "snapgrab.exe ended with $status, not 1"
[ -f "$work/message-boxes.log" ] || fail "no message box"
boxes=$(wc -l <"$work/message-boxes.log")
[ "$boxes" -eq 1 ] || fail "$boxes message boxes: $(cat "$work/message-boxes.log")"
IFS=$'\t' read -r caption text buttons answer <"$work/message-boxes.log"
[ "$caption" = KiddoSnap ] || fail "caption \"$caption\""
case "$text" in
  *"(no source opened (condition "*")") ;;
  *) fail "the box does not say what failed: $text" ;;
esac
[ "$buttons $answer" = "OK OK" ] || fail "buttons \"$buttons\", answer \"$answer\""
echo "launcher failure: one box, \"$caption\": $text"
