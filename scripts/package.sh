#!/bin/bash
# Builds the Debian packages in build-package/ (optimised, with Debian's hardening flags,
# installed under /usr): the game's, glitzerpost (the launcher in /usr/games as Debian keeps
# games), and the highscore server's, glitzerpost-server (packaging/server/); and checks each
# with lintian, which must report no errors. Extra arguments go to CMake's configure step, e.g.
# the highscore server's settings.
# Installs the missing packages when run as root, like setup.sh.
#
#   scripts/package.sh [CMAKE_ARGS...]
#   scripts/package.sh --server DIR [CMAKE_ARGS...]   the server's package alone, built in DIR
#                                                     (what the test server_package checks)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build-package
COMPONENTS=(game server)
TARGETS=(all)
if [[ ${1:-} == --server ]]; then
    BUILD=$2
    COMPONENTS=(server)
    TARGETS=(glitzerpost-server glitzerpost-replay server_packaging_files)
    shift 2
else
    PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev
        libepoxy-dev libboost-dev libsqlite3-dev libpq-dev zlib1g-dev dpkg-dev file lintian)
    bash scripts/install_missing.sh "${PACKAGES[@]}"
fi

# Given on every configure, since CMake reads the flags from the environment only once.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DGLITZER_TESTS=OFF -DGLITZER_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD" -j2 --target "${TARGETS[@]}"
rm -f "$BUILD"/glitzerpost_*.deb "$BUILD"/glitzerpost-server_*.deb
(cd "$BUILD" && cpack -G DEB -D CPACK_COMPONENTS_ALL="$(IFS=';'; echo "${COMPONENTS[*]}")")

status=0
for deb in "$BUILD"/glitzerpost_*.deb "$BUILD"/glitzerpost-server_*.deb; do
    [[ -e $deb ]] || continue
    echo "== $deb"
    dpkg-deb --field "$deb"
    echo "== lintian $(basename "$deb")"
    lintian --fail-on error --display-info "$deb" || status=$?
done
(( status == 0 )) && echo "lintian: no errors" || echo "lintian found errors" >&2
exit "$status"
