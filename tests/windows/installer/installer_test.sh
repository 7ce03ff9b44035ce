#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own:
#   installer_test.sh <installer.exe> <bin32> <bin64> <work folder> <win64|win32>
# win64 is a 64-bit Windows (both sources, the 64-bit monitor), win32 a 32-bit
# one (the 32-bit source only). A silent install puts every file, the
# autostart entry, the Start menu entry and the settings' defaults in place and
# starts the monitor; a TWAIN application of each width finds the installed
# source through a DSM placed where Windows keeps its own, and opens it.
# Installing again, in place and into another folder, leaves one monitor and
# one program folder; a silent uninstall stops the monitor and leaves nothing,
# a source that an application still holds once Windows restarts.
set -euo pipefail
installer=$1 bin32=$2 bin64=$3 work=$4 arch=$5
# snapsrc-setup-<version>.exe
version=${installer##*setup-}
version=${version%.exe}

if [ ! -f "$installer" ]; then
  echo "no installer at $installer (scripts/build-windows.sh builds it)"
  exit 1
fi
case $arch in
  win64) views="32 64" monitor_bin=$bin64 host_widths="32 64" ;;
  win32) views="32" monitor_bin=$bin32 host_widths="32" ;;
  *) echo "unknown Windows: $arch"; exit 2 ;;
esac

# No Start menu entries of the prefix in the desktop of whoever runs the test.
export WINEPREFIX="$work/prefix" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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
moved_folder="$drive_c/Camera Tools/snapsrc"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KiddoSnap.lnk"
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\snapsrc'
# The registry view of the installer's own entries: the system's native one.
native_view=${views##* }

# Reads one registry value as reg prints it ("<type> <data>"); empty when missing.
reg_value() {
  local key=$1 name=$2 view=$3
  wine reg query "$key" /v "$name" /reg:"$view" </dev/null 2>/dev/null |
    tr -d '\r' | awk -v n="$name" '$1 == n { $1 = ""; sub(/^ +/, ""); print; exit }'
}
key_exists() { wine reg query "$1" /reg:"$2" </dev/null >/dev/null 2>&1; }
# The process ids and command lines of this prefix's programs matching a
# pattern, one a line (other prefixes on the machine run programs of their own).
programs() {
  local pid
  for pid in $(pgrep -f "$1" || true); do
    # A process may end between the two looks.
    cat "/proc/$pid/environ" 2>/dev/null | tr '\0' '\n' | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid $(cat "/proc/$pid/cmdline" 2>/dev/null | tr '\0' ' ')"
  done
}
monitors() { programs 'plugwatch\.exe'; }
monitor_count() { monitors | grep -c . || true; }
# Waits until exactly one monitor runs (a replaced one takes a moment to end).
expect_one_monitor() {
  for _ in $(seq 100); do
    [ "$(monitor_count)" = 1 ] && return
    sleep 0.1
  done
  fail "$(monitor_count) monitors after $1"
}
expect_file() {
  local installed=$1 built=$2
  if [ ! -f "$installed" ]; then
    fail "missing ${installed#"$drive_c"/}"
  elif ! cmp -s "$installed" "$built"; then
    fail "${installed#"$drive_c"/} differs from $built"
  fi
}
# The program folder's files and entries, for the folder given as Windows
# sees it and as this machine sees it, and the monitor's model string.
expect_program_folder() {
  local windows_folder=$1 folder=$2 item0=${3:-KX3300A}
  expect_file "$folder/plugwatch.exe" "$monitor_bin/plugwatch.exe"
  [ -f "$folder/uninstall.exe" ] || fail "no uninstaller in ${folder#"$drive_c"/}"
  local ini expected_ini
  ini=$(tr -d '\r' <"$folder/plugwatch.ini" 2>/dev/null || true)
  expected_ini="[usb]"$'\n'"Item0=$item0"$'\n'"Exec=\"$windows_folder\\snapgrab.exe\" KX3300"
  [ "$ini" = "$expected_ini" ] || fail "plugwatch.ini reads: $ini"
  [ "$(reg_value "$run_key" plugwatch "$native_view")" = "REG_SZ \"$windows_folder\\plugwatch.exe\"" ] ||
    fail "autostart entry: $(reg_value "$run_key" plugwatch "$native_view")"
  [ "$(reg_value "$uninstall_key" QuietUninstallString "$native_view")" = "REG_SZ \"$windows_folder\\uninstall.exe\" /S" ] ||
    fail "uninstall entry: $(reg_value "$uninstall_key" QuietUninstallString "$native_view")"
  # Apps & features names the product as the Start menu and the TWAIN source
  # list do, with its publisher, version, the camera's icon and its size.
  local name value
  for name in "DisplayName=REG_SZ KiddoSnap" "Publisher=REG_SZ snapsrc" "DisplayVersion=REG_SZ $version" \
              "DisplayIcon=REG_SZ \"$windows_folder\\uninstall.exe\",0"; do
    value=$(reg_value "$uninstall_key" "${name%%=*}" "$native_view")
    [ "$value" = "${name#*=}" ] || fail "uninstall entry's ${name%%=*}: \"$value\", not \"${name#*=}\""
  done
  value=$(reg_value "$uninstall_key" EstimatedSize "$native_view")
  [[ $value =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] && [ $((${value#REG_DWORD })) -gt 100 ] ||
    fail "uninstall entry's EstimatedSize: \"$value\""
  # The launcher, and its Start menu entry, come with the build that has it.
  if [ -f "$bin32/snapgrab.exe" ]; then
    expect_file "$folder/snapgrab.exe" "$bin32/snapgrab.exe"
    # A shell link keeps its target's path, and its arguments as a counted
    # UTF-16 string: read as ASCII, a length byte before the letters (Wine
    # counts the terminator, Windows does not).
    local link
    link=$(tr -d '\0' <"$shortcut" 2>/dev/null || true)
    [[ $link == *"$windows_folder\\snapgrab.exe"* ]] && LC_ALL=C grep -qaP '[\x06\x07]KX3300' <<<"$link" ||
      fail "no Start menu entry for $windows_folder\\snapgrab.exe KX3300"
  fi
}

# The installer as a person starts it from a command prompt: "/D=" takes the
# rest of the line, unquoted (Wine would quote an argument with spaces).
cp "$installer" "$drive_c/setup.exe"
setup() { run cmd /c "C:\\setup.exe $*"; }

# Holds a library loaded in a program of this prefix, as a TWAIN application
# holds the source it opened, until the end of the test.
hold() {
  local out
  out="$work/holder$RANDOM.out"
  wine 'C:\hosts\hold_library.exe' "$1" </dev/null >"$out" 2>>"$log" &
  for _ in $(seq 100); do
    grep -q loaded "$out" 2>/dev/null && return
    sleep 0.1
  done
  fail "$1 could not be held loaded"
}
mkdir -p "$drive_c/hosts"
cp "$bin32/hold_library.exe" "$drive_c/hosts/"

# An administrator's setting from before the install.
run reg add 'HKLM\SOFTWARE\KX3300' /v NotDelete /t REG_DWORD /d 1 /reg:32 /f

started=$(date +%s)
setup /S || fail "the installer failed"
echo "$arch: silent install: $(($(date +%s) - started)) s"

# The sources and imaging libraries are the built ones, each in its TWAIN folder.
for name in SNAPSRC.DS KX3300_IP.DLL; do
  # The source itself comes with the build that has it.
  [ -f "$bin32/$name" ] && expect_file "$drive_c/windows/twain_32/snapsrc/$name" "$bin32/$name"
  [ "$arch" = win64 ] && [ -f "$bin64/$name" ] && expect_file "$drive_c/windows/twain_64/snapsrc/$name" "$bin64/$name"
done
[ "$arch" = win32 ] && [ -e "$drive_c/windows/twain_64" ] && fail "a 32-bit Windows got a twain_64 folder"
expect_program_folder 'C:\Program Files\snapsrc' "$program_folder"

# Settings' defaults in every view, the administrator's value kept.
for view in $views; do
  [ "$(reg_value 'HKLM\SOFTWARE\KX3300' DeviceName "$view")" = "REG_SZ KX3300A" ] || fail "DeviceName ($view-bit view)"
  for name in QQ_ZOOM PH_ZOOM4X; do
    [ "$(reg_value 'HKLM\SOFTWARE\KX3300' $name "$view")" = "REG_DWORD 0x0" ] || fail "$name ($view-bit view)"
  done
done
[ "$(reg_value 'HKLM\SOFTWARE\KX3300' NotDelete 32)" = "REG_DWORD 0x1" ] || fail "NotDelete was overwritten"
[ "$arch" = win64 ] && { [ "$(reg_value 'HKLM\SOFTWARE\KX3300' NotDelete 64)" = "REG_DWORD 0x0" ] || fail "NotDelete (64-bit view)"; }
[ "$(monitor_count)" = 1 ] || fail "$(monitor_count) monitors run after the install"

# A TWAIN application of each width, in a folder of its own, with our DSM
# where Windows keeps its own (TWAIN_32.DLL in the Windows folder, the 64-bit
# TWAINDSM.DLL in system32): the DSM lists the installed source and opens it.
if [ -f "$bin32/SNAPSRC.DS" ]; then
  cp "$bin32/TWAIN_32.DLL" "$drive_c/windows/twain_32.dll"
  [ "$arch" = win64 ] && cp "$bin64/TWAINDSM.DLL" "$drive_c/windows/system32/TWAINDSM.DLL"
  for width in $host_widths; do
    bin=$bin32
    [ "$width" = 64 ] && bin=$bin64
    mkdir -p "$drive_c/hosts/$width"
    cp "$bin/twainhost.exe" "$drive_c/hosts/$width/"
    out="$work/twainhost$width.out"
    # The source's boxes go to a file: no one is there to answer them.
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;twain_32,twaindsm=n" SNAPSRC_UNATTENDED='C:\hosts\boxes.log' \
      wine "C:\\hosts\\$width\\twainhost.exe" </dev/null >"$out" 2>&1 || fail "$width-bit host: $(tr -d '\r' <"$out")"
    listed=$(tr -d '\r' <"$out" | grep -c '^listed: .* / KiddoSnap - Transfer Photos to PC$' || true)
    [ "$listed" = 1 ] || fail "$width-bit host: the DSM lists $listed installed sources"
    tr -d '\r' <"$out" | grep -q '^source: .* / KiddoSnap - Transfer Photos to PC, ' ||
      fail "$width-bit host: the installed source does not open"
    answered=$(tr -d '\r' <"$out" | grep -c '^  0x[0-9a-f]*: container ' || true)
    [ "$answered" = 38 ] || fail "$width-bit host: $answered of 38 capabilities answer"
  done
fi

# Installing again over a running monitor replaces it: still one copy. The
# model string an administrator set stays (into a new folder too); the
# launcher's line names the installed launcher again. An older source that a
# TWAIN application holds is replaced all the same.
cp "$bin32/KX3300_IP.DLL" "$drive_c/windows/twain_32/snapsrc/SNAPSRC.DS"
hold 'C:\windows\twain_32\snapsrc\SNAPSRC.DS'
printf '[usb]\r\nItem0=KX3300B\r\nExec=notepad.exe\r\n' >"$program_folder/plugwatch.ini"
setup /S || fail "the second install failed"
expect_one_monitor "a second install"
expect_file "$drive_c/windows/twain_32/snapsrc/SNAPSRC.DS" "$bin32/SNAPSRC.DS"
expect_program_folder 'C:\Program Files\snapsrc' "$program_folder" KX3300B

# An update into another folder moves the programs there, with everything
# that names them, and stops the monitor running from the old folder.
setup /S '/D=C:\Camera Tools\snapsrc' || fail "the install into another folder failed"
[ -e "$program_folder" ] && fail "the old program folder stays: $(ls "$program_folder")"
expect_program_folder 'C:\Camera Tools\snapsrc' "$moved_folder" KX3300B
expect_one_monitor "a move"
case "$(monitors)" in
  *'C:\Camera Tools\snapsrc\plugwatch.exe'*) ;;
  *) fail "the monitor runs from: $(monitors)" ;;
esac

# A folder so long that the monitor's Exec line would not fit is refused,
# and the installation stays as it was.
long_folder='C:\'$(printf 'f%.0s' $(seq 240))
status=0
setup /S "/D=$long_folder" || status=$?
[ "$status" = 2 ] || fail "a $((${#long_folder})) character folder: the installer ends with $status"
expect_program_folder 'C:\Camera Tools\snapsrc' "$moved_folder" KX3300B

# A TWAIN application holds the 32-bit source loaded while it is uninstalled.
hold 'C:\windows\twain_32\snapsrc\SNAPSRC.DS'

started=$(date +%s)
run 'C:\Camera Tools\snapsrc\uninstall.exe' /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself: wait for its last step.
for _ in $(seq 600); do
  [ -e "$moved_folder" ] || [ -n "$(reg_value "$uninstall_key" DisplayName "$native_view")" ] || break
  sleep 0.1
done
echo "$arch: silent uninstall: $(($(date +%s) - started)) s"

# The held sources go when Windows restarts, after their applications ended.
for pid in $(programs 'hold_library\.exe' | cut -d' ' -f1); do kill "$pid"; done
wait
run wineboot -r

[ "$(monitor_count)" = 0 ] || fail "the monitor still runs"
for folder in "$program_folder" "$moved_folder" "$drive_c/windows/twain_32/snapsrc" \
  "$drive_c/windows/twain_64/snapsrc" "$shortcut"; do
  [ -e "$folder" ] && fail "left behind: ${folder#"$drive_c"/} $(ls "$folder")"
done
for view in $views; do
  key_exists 'HKLM\SOFTWARE\KX3300' "$view" && fail "settings key left ($view-bit view)"
  key_exists "$uninstall_key" "$view" && fail "uninstall entry left ($view-bit view)"
  [ -n "$(reg_value "$run_key" plugwatch "$view")" ] && fail "autostart entry left ($view-bit view)"
done

[ $failures -eq 0 ] || exit 1
# A passing run's prefix (0.6 to 1.3 GB) goes; a failing one stays to be looked at.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
rm -rf "$WINEPREFIX"
echo "$arch installer: all checks passed"
