#!/usr/bin/env bash
# Installs the given .deb files into a throwaway copy of this machine (an
# overlay over / in a mount namespace of its own, so the machine itself is
# never touched), uses what they installed as a person would, purges them and
# finds nothing left behind. Needs root, for the mounts.
#
#   bash tests/package/install_purge.sh build-deb/packages/*.deb
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  [ $# -gt 0 ] || { echo "usage: $0 PACKAGE.deb..." >&2; exit 2; }
  if [ "$(id -u)" -ne 0 ]; then
    echo "install test: skipped, it needs root (it mounts a copy of the machine's root)"
    exit 0
  fi
  work=$(mktemp -d /var/tmp/snapsrc-install.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/upper" "$work/work" "$work/root" "$work/debs"
  cp "$@" "$work/debs/"
  unshare --mount --propagation private bash "$0" --inside "$work"
  exit
fi

work=$2
root=$work/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/work" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
mount --bind "$work/debs" "$root/mnt"

# Everything below runs on the copy, as a person with the packages would.
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LANG=C.UTF-8 \
  XDG_RUNTIME_DIR=/run/user/0 /bin/bash -euo pipefail -s <<'AS_A_PERSON'
fail() { echo "install test: $*" >&2; exit 1; }
step() { echo "-- $* (at ${SECONDS} s)"; }
mkdir -m 0700 -p /run/user/0 "$HOME"

step "dependencies from dpkg-shlibdeps"
for deb in /mnt/*.deb; do printf '%-28s %s\n' "$(dpkg-deb -f "$deb" Package)" "$(dpkg-deb -f "$deb" Depends)"; done
dpkg-deb -f /mnt/snapsrc_*.deb Depends | grep -q libqt6widgets6 || fail "snapsrc does not depend on Qt"
dpkg-deb -f /mnt/snapsrc-plugwatch_*.deb Depends | grep -q libudev1 || fail "snapsrc-plugwatch does not depend on libudev"

step "install"
DEBIAN_FRONTEND=noninteractive dpkg -i /mnt/*.deb >/tmp/dpkg.log 2>&1 || { cat /tmp/dpkg.log; fail "dpkg -i failed"; }

step "the programs answer"
snapgrab --version | grep -qx "snapgrab (snapsrc) [0-9.]*" || fail "snapgrab --version"
simcam --version | grep -qx "simcam (snapsrc) [0-9.]*" || fail "simcam --version"
plugwatch --version | grep -qx "plugwatch (snapsrc) [0-9.]*" || fail "plugwatch --version"
plugwatch --help | grep -q "/etc/snapsrc/plugwatch.ini" || fail "plugwatch --help does not name its system file"
for program in snapgrab simcam; do "$program" --help | grep -qi usage || fail "$program --help"; done
if snapgrab KX3300 >/tmp/nodisplay.log 2>&1; then fail "snapgrab without a display succeeded"; fi
grep -q "cannot open a display" /tmp/nodisplay.log || fail "snapgrab without a display: $(cat /tmp/nodisplay.log)"

step "desktop entry, icons and man pages"
desktop-file-validate /usr/share/applications/snapgrab.desktop || fail "the desktop entry does not validate"
grep -qx "Exec=/usr/bin/snapgrab KX3300" /usr/share/applications/snapgrab.desktop || fail "desktop Exec"
metainfo=/usr/share/metainfo/org.snapsrc.kiddosnap.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "the AppStream metadata does not validate"
grep -q "<launchable type=\"desktop-id\">snapgrab.desktop</launchable>" "$metainfo" || fail "metainfo names no launcher"
for size in 16 22 24 32 48 64 128 256; do
  file -b "/usr/share/icons/hicolor/${size}x${size}/apps/snapgrab.png" | grep -q "PNG image data, $size x $size" ||
    fail "no $size px icon"
done
for page in /usr/share/man/man1/snapgrab.1.gz /usr/share/man/man1/simcam.1.gz /usr/share/man/man8/plugwatch.8.gz \
            /usr/share/man/man5/sane-snapsrc.5.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/tmp/page.txt) || fail "man -l $page: $warnings"
  [ -z "$warnings" ] || fail "$page: $warnings"
  grep -q "NAME" /tmp/page.txt || fail "$page renders empty"
done
[ -f /usr/lib/udev/rules.d/70-snapsrc-camera.rules ] || fail "no udev rule"
[ -d /run/snapsrc ] || [ ! -x "$(command -v systemd-tmpfiles)" ] || fail "the device directory was not made"
if [ -x "$(command -v systemd-tmpfiles)" ]; then
  [ "$(stat -c '%a %U %G' /run/snapsrc)" = "3775 root scanner" ] ||
    fail "the device directory is $(stat -c '%a %U %G' /run/snapsrc), not root's and the scanner group's without world write"
fi

step "the monitor reads the system's plugwatch.ini"
plugwatch --check-log=/tmp/check.log --check-interval-ms=50 >/tmp/plugwatch.log 2>&1 &
for _ in $(seq 100); do grep -q "^check" /tmp/check.log 2>/dev/null && break; sleep 0.05; done
plugwatch exit
wait
grep -qx "exec /usr/bin/snapgrab KX3300" /tmp/check.log || fail "plugwatch: $(cat /tmp/check.log /tmp/plugwatch.log)"
[ ! -s /tmp/plugwatch.log ] || fail "plugwatch complained: $(cat /tmp/plugwatch.log)"

step "scanimage finds simcam through the installed backend"
simcam >/tmp/simcam.log 2>&1 &
camera=$!
for _ in $(seq 100); do [ -S /run/snapsrc/simcam0 ] && break; sleep 0.1; done
scanimage -L | tee /tmp/devices.txt
grep -q "snapsrc:simcam0" /tmp/devices.txt || fail "scanimage -L does not list simcam: $(cat /tmp/simcam.log)"
scanimage -d snapsrc:simcam0 --picture 2 --format=png -o /tmp/picture2.png || fail "scanimage could not scan"
file -b /tmp/picture2.png | grep -q "PNG image data" || fail "the scan is no PNG"

step "snapgrab opens the installed source through the installed DSM"
QT_QPA_PLATFORM=offscreen snapgrab --demo --out /tmp/demo >/tmp/demo.log 2>&1 || { cat /tmp/demo.log; fail "snapgrab --demo"; }
grep -q "DSM /usr/bin/../lib/snapsrc/libtwaindsm.so.2" /tmp/demo.log || fail "not the installed DSM: $(head -5 /tmp/demo.log)"
kill "$camera"
wait "$camera" || true

step "purge"
dpkg --purge snapsrc snapsrc-sane snapsrc-plugwatch snapsrc-simcam snapsrc-common >/tmp/dpkg.log 2>&1 ||
  { cat /tmp/dpkg.log; fail "dpkg --purge failed"; }
AS_A_PERSON

# What the packages changed and purge did not take back lies in the overlay's
# upper layer. The package database, logs and the caches of other packages'
# triggers change by design; anything else is left behind.
cd "$work/upper"
left=$(find . -mindepth 1 ! -type d \
  ! -path './var/lib/dpkg/*' ! -path './var/log/*' ! -path './var/cache/man/*' ! -path './var/cache/ldconfig/*' \
  ! -path './etc/ld.so.cache' ! -path './usr/share/applications/mimeinfo.cache' \
  ! -path './usr/share/icons/hicolor/icon-theme.cache' -print)
named=$(find . -mindepth 1 \( -iname '*snapsrc*' -o -iname '*snapgrab*' -o -iname '*plugwatch*' -o -iname '*simcam*' \
  -o -iname '*kx3300*' \) ! -path './var/lib/dpkg/*' ! -path './var/log/*' -print)
if [ -n "$left$named" ]; then
  echo "install test: left behind after the purge:" >&2
  printf '%s\n' $left $named >&2
  exit 1
fi
echo "install test: passed"
