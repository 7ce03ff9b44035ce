#!/usr/bin/env bash
# What each Windows file shows the system's loader: SNAPSRC.DS exports DS_Entry
# alone, our DSM DSM_Entry alone, KX3300_IP.DLL its three functions; every file
# imports system DLLs only (libstdc++, libgcc and winpthread are linked in).
# Usage: check_imports_exports.sh <objdump> <bin folder> <DSM file name>
set -euo pipefail
objdump=$1 bin=$2 dsm=$3

system_dlls='^(KERNEL32|USER32|GDI32|ADVAPI32|OLE32|OLEAUT32|COMCTL32|COMDLG32|SETUPAPI|WS2_32|SHELL32|MSVCRT|WINMM|VERSION|MSIMG32)\.DLL$'
status=0

exports() {
  # The names in the export table's name pointer table, sorted.
  "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort | tr '\n' ' ' | sed 's/ $//'
}

check() {
  local file=$1 expected=$2
  local got
  got=$(exports "$bin/$file")
  if [ "$got" != "$expected" ]; then
    echo "$file exports '$got', not '$expected'"
    status=1
  fi
  while read -r dll; do
    if ! echo "$dll" | tr '[:lower:]' '[:upper:]' | grep -Eq "$system_dlls"; then
      echo "$file imports $dll, which is no system DLL"
      status=1
    fi
  done < <("$objdump" -p "$bin/$file" | sed -n 's/^\s*DLL Name: //p')
  echo "$file: exports '$got'; imports $("$objdump" -p "$bin/$file" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
}

check SNAPSRC.DS "DS_Entry"
check "$dsm" "DSM_Entry"
check KX3300_IP.DLL "IP_ImageResample IP_hDIB IP_pRGB24"
for program in twainhost.exe camera_download.exe; do check "$program" ""; done
exit $status
