#!/usr/bin/env bash
# Builds the Debian packages into build-deb/packages/ (a build of its own,
# configured for /usr and without tests), then, as root, installs them into a
# throwaway copy of this machine, uses them, purges them and checks that
# nothing is left behind (tests/package/install_purge.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

started=$SECONDS
bash scripts/build.sh build-deb -DCMAKE_INSTALL_PREFIX=/usr -DSNAPSRC_TESTS=OFF -DSNAPSRC_BENCH=OFF
rm -rf build-deb/packages
(cd build-deb && cpack -G DEB >/dev/null)
built=$SECONDS
ls -l build-deb/packages/*.deb
bash tests/package/install_purge.sh build-deb/packages/*.deb
echo "package: built in $((built - started)) s, tried in $((SECONDS - built)) s"
