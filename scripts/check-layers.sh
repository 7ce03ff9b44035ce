#!/usr/bin/env bash
# The layers' rules, checked on the includes:
# - arrows run downward only: ui -> twain -> export -> camera -> resources ->
#   platform -> abi; the SANE backend stands beside the TWAIN core, on export
#   and below, and nothing includes it (SNAPSRC.DS's entry file wires the rest);
# - source/abi, the contracts, includes nothing of ours;
# - the source takes nothing from outside/, and the companions in outside/
#   take nothing from source/ but those contracts;
# - inside ui, the rules lie below the two shells: ui/rules includes neither
#   shell, a shell never includes the other, and the shells reach the TWAIN
#   core, the SANE backend and the camera only through the rules and the
#   window port; every file of ui lives in rules/, qt/ or win32/;
# - Qt only in source/ui/qt and source/platform/qt;
# - POSIX headers only in posix/ folders, <windows.h> only in win32/ folders.
# Every file the preprocessor reads is checked, whatever its extension
# (C, C++, Objective-C++, resource scripts).
# Prints every include that breaks a rule and fails when there is one.
# Usage: check-layers.sh [TREE]   (TREE defaults to this repository)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

includes() {
  local ext globs=()
  for ext in h hh hpp hxx inl ipp c cc cpp cxx m mm rc; do globs+=("--include=*.$ext"); done
  [ -d "$1" ] || return 0
  grep -rnE "${globs[@]}" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" || true
}

{
  includes source | sed 's/^/source\t/'
  includes outside | sed 's/^/outside\t/'
  # A build rule of the source that hands it headers from outside/.
  grep -rn --include=CMakeLists.txt 'include_directories.*outside/' source | sed 's/^/cmake\t/' || true
} | awk -F'\t' '
BEGIN {
  floor["abi"] = 0; floor["platform"] = 1; floor["resources"] = 2; floor["camera"] = 3
  floor["export"] = 4; floor["twain"] = 5; floor["ui"] = 6; floor["sane"] = 5
  posix = "^(unistd|fcntl|dlfcn|dirent|poll|pthread|spawn|signal|termios|malloc|link|pwd|grp|syslog|glob|fnmatch|libgen|sched|semaphore|netdb|strings|sys/[a-z_/]+|netinet/[a-z_]+|arpa/[a-z_]+)\\.h$"
  broken = 0
}
function report(where, why) { print where ": " why; broken++ }
{
  kind = $1
  rest = $2
  # rest is file:line:text
  file = rest; sub(/:.*/, "", file)
  after = substr(rest, length(file) + 2)
  line = after; sub(/:.*/, "", line)
  text = substr(after, length(line) + 2)
  where = file ":" line
  if (kind == "cmake") { report(where, "the source'"'"'s build reaches into outside/ for headers"); next }

  quoted = ""; system_header = ""
  if (match(text, /"[^"]+"/)) quoted = substr(text, RSTART + 1, RLENGTH - 2)
  else if (match(text, /<[^>]+>/)) system_header = substr(text, RSTART + 1, RLENGTH - 2)

  if (kind == "outside") {
    top = quoted; sub(/\/.*/, "", top)
    if (quoted ~ /\// && top in floor && top != "abi")
      report(where, "a companion includes source/" quoted "; only source/abi is shared")
    next
  }

  folder = file; sub(/^source\//, "", folder); sub(/\/.*/, "", folder)
  # The sub-floor inside ui: rules, qt or win32 (the shells stand side by side).
  shell = ""
  if (folder == "ui") {
    shell = file; sub(/^source\/ui\//, "", shell)
    if (shell !~ /\//) { report(where, "a file of ui outside rules/, qt/ and win32/"); shell = "" }
    else sub(/\/.*/, "", shell)
  }
  if (quoted != "" && shell != "") {
    target = ""
    if (quoted ~ /^ui\/(rules|qt|win32)\//) { target = quoted; sub(/^ui\//, "", target); sub(/\/.*/, "", target) }
    if (shell == "rules" && (target == "qt" || target == "win32"))
      report(where, "ui/rules includes " quoted ", a shell above the rules")
    else if ((shell == "qt" || shell == "win32") && (target == "qt" || target == "win32") && target != shell)
      report(where, "the " shell " shell includes " quoted " of the other shell")
    if ((shell == "qt" || shell == "win32") && quoted ~ /^(twain|camera|sane)\//)
      report(where, "the " shell " shell includes " quoted "; shells reach it through ui/rules or the window port")
  }
  if (quoted != "") {
    top = quoted; sub(/\/.*/, "", top)
    if (quoted ~ /(^|\/)outside\// || quoted ~ /^\.\.\//)
      report(where, "includes " quoted " from outside the source tree")
    else if (folder == "abi" && quoted ~ /\//)
      report(where, "abi/ includes " quoted ": the contracts include nothing of ours")
    else if ((top in floor) && (folder in floor) && top != folder && (floor[top] >= floor[folder] || top == "sane"))
      report(where, folder " includes " quoted ", a layer at or above its own")
  }
  if (system_header != "") {
    if ((system_header ~ /^Q[A-Za-z0-9]*(\/|$)/ || system_header ~ /^Qt/) &&
        file !~ /^source\/ui\/qt\// && file !~ /^source\/platform\/qt\//)
      report(where, "Qt header <" system_header "> outside source/ui/qt and source/platform/qt")
    if (system_header ~ posix && file !~ /\/posix\//)
      report(where, "POSIX header <" system_header "> outside a posix/ folder")
    if (tolower(system_header) == "windows.h" && file !~ /\/win32\//)
      report(where, "<" system_header "> outside a win32/ folder")
  }
}
END {
  if (broken > 0) { print "layers: " broken " include(s) break the rules"; exit 1 }
  print "layers: every include keeps to its floor"
}'
