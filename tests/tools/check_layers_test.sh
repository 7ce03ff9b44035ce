#!/usr/bin/env bash
# The layer checker against small planted trees: each case is one file that
# breaks (or keeps) a rule, and the checker must fail (or pass) naming it.
# Usage: check_layers_test.sh CHECKER
set -uo pipefail
checker=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# case: expect (pass|fail), the planted file, its one include line
check() {
  local expect=$1 file=$2 line=$3 output status
  rm -rf "${tree:?}/source"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" > "$tree/$file"
  output=$(bash "$checker" "$tree" 2>&1); status=$?
  if [ "$expect" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL: $file with '$line' was refused: $output"; failures=$((failures + 1))
  elif [ "$expect" = fail ] && { [ $status -eq 0 ] || ! grep -q "^$file:1: " <<<"$output"; }; then
    echo "FAIL: $file with '$line' was let through: $output"; failures=$((failures + 1))
  fi
}

# What the floors allow.
check pass source/ui/win32/main_window.cpp '#include "ui/rules/main_window_commands.h"'
check pass source/ui/win32/main_window.cpp '#include "platform/main_window_port.h"'
check pass source/ui/win32/main_window.cpp '#include <windows.h>'
check pass source/ui/qt/main_window.cpp '#include <QWidget>'
check pass source/ui/rules/browse_rules.cpp '#include "twain/notify.h"'
check pass source/twain/notify.cpp '#include "camera/decoding.h"'
# A shell with the other toolkit, the other shell or the core underneath.
check fail source/ui/win32/main_window.cpp '#include <QWidget>'
check fail source/ui/win32/main_window.cpp '#include "ui/qt/skinned_window.h"'
check fail source/ui/qt/main_window.cpp '#include "ui/win32/skin.h"'
check fail source/ui/win32/main_window.cpp '#include "twain/notify.h"'
check fail source/ui/qt/quick_viewer.cpp '#include "camera/decoding.h"'
check fail source/ui/win32/ui_services.cpp '#include "sane/backend.h"'
# The rules beneath both shells, and nothing loose in ui.
check fail source/ui/rules/viewer_rules.cpp '#include "ui/qt/quick_viewer.h"'
check fail source/ui/rules/viewer_rules.cpp '#include <QImage>'
check fail source/ui/loose.cpp '#include "ui/rules/command.h"'
# The floors beneath the window, whatever the file's extension.
check fail source/camera/decoding.cpp '#include "twain/notify.h"'
check fail source/platform/win32/shim.rc '#include "ui/win32/skin.h"'
check fail source/platform/posix/bridge.mm '#include "export/save.h"'
check fail source/ui/win32/art.rc '#include "camera/decoding.h"'
check fail source/export/save.cc '#include <unistd.h>'

[ $failures -eq 0 ] && echo "check-layers: every planted case judged right"
exit $((failures > 0))
