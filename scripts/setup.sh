#!/bin/bash
# Installs what is needed and builds (optimised, warnings as errors); safe to run again.
# With --game (play.sh) only what building and running the game takes: the game and the
# files its installation needs. Without (test.sh) also what the tests and the asset checks
# need, and every target.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    # build (the test and benchmark libraries too: configuring looks for them)
    build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libvorbis-dev
    libogg-dev libepoxy-dev libx11-dev libgtest-dev libbenchmark-dev
    # the highscore server, configured beside the game: HTTP on Asio (header-only Boost), its
    # SQLite and PostgreSQL stores, gzip for the browser game's files
    libboost-dev libsqlite3-dev libpq-dev zlib1g-dev
    # window decorations on a Wayland desktop (SDL draws them through libdecor's plugin)
    libdecor-0-plugin-1-cairo
    # OpenGL, also without a graphics card
    libgl1 libglx-mesa0 libegl1 libgl1-mesa-dri libegl-mesa0
)
TEST_PACKAGES=(
    gdb
    # the headless desktop the tests drive
    xvfb xauth xdotool x11-apps imagemagick
    # the checks of the desktop entry and the metainfo
    desktop-file-utils appstream
    # a small window manager, which grants the game fullscreen on the headless desktop
    evilwm
    # a Wayland desktop nested in Xvfb, for the test of the game on Wayland alone
    weston
    # the check that every C++ file keeps the project's layout
    clang-format
    # the art regeneration check
    librsvg2-bin python3-pil python3-numpy libraqm0
    # the sound guards (score to MIDI, decoding the music)
    abcmidi sox libsox-fmt-base
    # the highscore server's table page, shown in a real browser
    chromium
    # the server's metrics, checked by promtool and scraped by a real Prometheus
    prometheus
    # the game in the browser: emscripten (with the acorn parser its optimiser needs),
    # stb_image for its pictures, and the DevTools client of the browser test
    emscripten node-acorn libstb-dev python3-websocket
    # the scratch database the highscore server's PostgreSQL tests start
    postgresql
    # the highscore server's scale-out test: two servers behind a reverse proxy
    nginx-light
    # the check that the load benchmark's wrk script still makes the game's checksum
    wrk
    # the highscore server's package: built, checked by lintian, its unit by systemd-analyze
    dpkg-dev lintian systemd man-db
)

targets=(glitzerpost packaging_files)
if [[ "${1:-}" != --game ]]; then
    PACKAGES+=("${TEST_PACKAGES[@]}")
    targets=(all)
fi
bash scripts/install_missing.sh "${PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target "${targets[@]}"
