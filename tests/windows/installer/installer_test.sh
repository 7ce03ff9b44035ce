#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh 64-bit prefix of its own:
#   installer_test.sh <installer.exe> <bin32> <bin64> <work folder>
# A silent install puts every file, the autostart entry and the settings'
# defaults in place and starts the monitor; a silent uninstall stops the
# monitor and leaves nothing behind.
set -euo pipefail
installer=$1 bin32=$2 bin64=$3 work=$4

if [ ! -f "$installer" ]; then
  echo "no installer at $installer (scripts/build-windows.sh builds it)"
  exit 1
fi

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver -k 2>/dev/null || true
rm -rf "$work"
mkdir -p "$WINEPREFIX"
log="$work/wine.log"
# Every Wine program writes into the log, never into our output: the prefix's
# background programs would otherwise hold the test runner's pipe open.
run() { wine "$@" </dev/null >>"$log" 2>&1; }
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p30 </dev/null >/dev/null 2>&1
# The null graphics driver: the monitor's hidden window needs a driver, and
# there is no display. The desktop took its driver when the prefix was made,
# so the server starts again.
run reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
wineserver -k && wineserver -w
wineserver -p30 </dev/null >/dev/null 2>&1

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
drive_c="$WINEPREFIX/drive_c"
program_folder="$drive_c/Program Files/snapsrc"

# Reads one registry value as reg prints it ("<type> <data>"); empty when missing.
reg_value() {
  local key=$1 name=$2 view=$3
  wine reg query "$key" /v "$name" /reg:"$view" </dev/null 2>/dev/null |
    tr -d '\r' | awk -v n="$name" '$1 == n { $1 = ""; sub(/^ +/, ""); print; exit }'
}
key_exists() { wine reg query "$1" /reg:"$2" </dev/null >/dev/null 2>&1; }
monitor_running() { pgrep -f 'snapsrc\\plugwatch\.exe' >/dev/null; }

# An administrator's setting from before the install.
run reg add 'HKLM\SOFTWARE\KX3300' /v NotDelete /t REG_DWORD /d 1 /reg:32 /f

started=$(date +%s)
run "$installer" /S || fail "the installer failed"
echo "silent install: $(($(date +%s) - started)) s"

# The installed files are the built ones.
expect_file() {
  local installed=$1 built=$2
  if [ ! -f "$installed" ]; then
    fail "missing ${installed#"$drive_c"/}"
  elif ! cmp -s "$installed" "$built"; then
    fail "${installed#"$drive_c"/} differs from $built"
  fi
}
for name in SNAPSRC.DS KX3300_IP.DLL; do
  # The source itself comes with the build that has it.
  [ -f "$bin32/$name" ] && expect_file "$drive_c/windows/twain_32/snapsrc/$name" "$bin32/$name"
  [ -f "$bin64/$name" ] && expect_file "$drive_c/windows/twain_64/snapsrc/$name" "$bin64/$name"
done
for name in plugwatch.exe snapgrab.exe; do
  [ -f "$bin64/$name" ] && expect_file "$program_folder/$name" "$bin64/$name"
done
[ -f "$program_folder/uninstall.exe" ] || fail "no uninstaller"
ini=$(tr -d '\r' <"$program_folder/plugwatch.ini" 2>/dev/null || true)
expected_ini=$'[usb]\nItem0=KX3300A\nExec="C:\\Program Files\\snapsrc\\snapgrab.exe" KX3300'
[ "$ini" = "$expected_ini" ] || fail "plugwatch.ini reads: $ini"

# Settings' defaults in both views, the administrator's value kept.
for view in 32 64; do
  [ "$(reg_value 'HKLM\SOFTWARE\KX3300' DeviceName $view)" = "REG_SZ KX3300A" ] || fail "DeviceName ($view-bit view)"
  for name in QQ_ZOOM PH_ZOOM4X; do
    [ "$(reg_value 'HKLM\SOFTWARE\KX3300' $name $view)" = "REG_DWORD 0x0" ] || fail "$name ($view-bit view)"
  done
done
[ "$(reg_value 'HKLM\SOFTWARE\KX3300' NotDelete 32)" = "REG_DWORD 0x1" ] || fail "NotDelete was overwritten"
[ "$(reg_value 'HKLM\SOFTWARE\KX3300' NotDelete 64)" = "REG_DWORD 0x0" ] || fail "NotDelete (64-bit view)"

run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\snapsrc'
[ "$(reg_value "$run_key" plugwatch 64)" = 'REG_SZ "C:\Program Files\snapsrc\plugwatch.exe"' ] ||
  fail "autostart entry: $(reg_value "$run_key" plugwatch 64)"
[ "$(reg_value "$uninstall_key" QuietUninstallString 64)" = 'REG_SZ "C:\Program Files\snapsrc\uninstall.exe" /S' ] ||
  fail "uninstall entry"
monitor_running || fail "the monitor is not running after the install"

started=$(date +%s)
run 'C:\Program Files\snapsrc\uninstall.exe' /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself: wait for its last step.
for _ in $(seq 600); do
  [ -e "$program_folder" ] || [ -n "$(reg_value "$uninstall_key" DisplayName 64)" ] || break
  sleep 0.1
done
echo "silent uninstall: $(($(date +%s) - started)) s"

monitor_running && fail "the monitor still runs"
for folder in "$program_folder" "$drive_c/windows/twain_32/snapsrc" "$drive_c/windows/twain_64/snapsrc"; do
  [ -e "$folder" ] && fail "left behind: ${folder#"$drive_c"/} $(ls "$folder")"
done
for view in 32 64; do
  key_exists 'HKLM\SOFTWARE\KX3300' $view && fail "settings key left ($view-bit view)"
  key_exists "$uninstall_key" $view && fail "uninstall entry left ($view-bit view)"
  [ -n "$(reg_value "$run_key" plugwatch $view)" ] && fail "autostart entry left ($view-bit view)"
done

[ $failures -eq 0 ] || exit 1
echo "installer: all checks passed"
