#!/usr/bin/env bash
# Builds the Debian packages into build-deb/packages/ (a build of its own,
# configured for /usr and without tests, with Debian's hardening flags), has
# Debian's own checker, lintian, find nothing wrong with them, then, as root,
# installs them into a throwaway copy of this machine, uses them, purges them
# and checks that nothing is left behind (tests/package/install_purge.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

started=$SECONDS
# The flags Debian's own packages are built with: fortified calls, stack
# protection, read-only relocations bound at load.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
bash scripts/build.sh build-deb -DCMAKE_INSTALL_PREFIX=/usr -DSNAPSRC_TESTS=OFF -DSNAPSRC_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)"
rm -rf build-deb/packages
(cd build-deb && cpack -G DEB >/dev/null)
built=$SECONDS
ls -l build-deb/packages/*.deb build-deb/packages/*.ddeb

# Errors and warnings fail; the pedantic findings we keep are overridden in
# the packages, each with its reason, and listed here.
lintian --fail-on error,warning --pedantic --info --show-overrides --color never \
  build-deb/packages/*.deb build-deb/packages/*.ddeb | tee build-deb/lintian.txt
echo "lintian: $(grep -c '^[EW]: ' build-deb/lintian.txt || true) errors and warnings," \
  "$(grep -c '^O: ' build-deb/lintian.txt || true) overridden"
bash tests/package/install_purge.sh build-deb/packages/*.deb
echo "package: built in $((built - started)) s, tried in $((SECONDS - built)) s"
