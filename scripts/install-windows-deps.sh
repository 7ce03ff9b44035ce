#!/usr/bin/env bash
# Installs what the Windows build and its tests need on Debian 12: mingw-w64
# (posix thread flavour), GoogleTest's sources, Wine for 32- and 64-bit
# programs (wine32 comes from the i386 architecture), and NSIS for the
# installer. Wine's own fonts draw its captions and stand in for MS Sans
# Serif; a CJK font stands in for the Chinese system fonts, and the Chinese
# locales' sources let the window's previews run Wine in Chinese. Quiet and
# quick when everything is already there.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  googletest
  wine wine64 wine32:i386 fonts-wine fonts-wqy-microhei
  ninja-build cmake util-linux
  nsis procps locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
# wine32 replaces some amd64 libraries by their multi-arch builds.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
