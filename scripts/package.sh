#!/bin/bash
# Builds the Debian packages in build-package/ (optimised, with Debian's hardening flags,
# installed under /usr): the game's, glitzerpost (the launcher in /usr/games as Debian keeps
# games), and the highscore server's, glitzerpost-server (packaging/server/); and checks each
# with lintian, which must report no errors. Extra arguments go to CMake's configure step, e.g.
# the highscore server's settings.
# Installs the missing packages when run as root, like setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libepoxy-dev
    libboost-dev libsqlite3-dev libpq-dev zlib1g-dev dpkg-dev file lintian)
bash scripts/install_missing.sh "${PACKAGES[@]}"

# Given on every configure, since CMake reads the flags from the environment only once.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DGLITZER_TESTS=OFF -DGLITZER_BENCH=OFF "$@" >/dev/null
cmake --build build-package -j2
rm -f build-package/glitzerpost_*.deb build-package/glitzerpost-server_*.deb
(cd build-package && cpack -G DEB)

status=0
for deb in build-package/glitzerpost_*.deb build-package/glitzerpost-server_*.deb; do
    echo "== $deb"
    dpkg-deb --field "$deb"
    echo "== lintian $(basename "$deb")"
    lintian --fail-on error --display-info "$deb" || status=$?
done
(( status == 0 )) && echo "lintian: no errors" || echo "lintian found errors" >&2
exit "$status"
