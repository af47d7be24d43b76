#!/bin/bash
# Installs what the game needs to build and test, then builds it (optimised, warnings as
# errors). Used by play.sh and test.sh; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
    # build
    build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libvorbis-dev
    libogg-dev libepoxy-dev libx11-dev libgtest-dev libbenchmark-dev gdb
    # window decorations on a Wayland desktop (SDL draws them through libdecor's plugin)
    libdecor-0-plugin-1-cairo
    # OpenGL without a graphics card, and the headless desktop the tests drive
    libgl1 libglx-mesa0 libegl1 libgl1-mesa-dri libegl-mesa0 xvfb xauth xdotool x11-apps imagemagick
    # the checks of the desktop entry and the metainfo
    desktop-file-utils appstream
    # a small window manager, which grants the game fullscreen on the headless desktop
    evilwm
    # a Wayland desktop nested in Xvfb, for the test of the game on Wayland alone
    weston
    # the art regeneration check
    librsvg2-bin python3-pil python3-numpy libraqm0
    # the sound guards (score to MIDI, decoding the music)
    abcmidi sox libsox-fmt-base
    # the highscore server's table page, shown in a real browser
    chromium
    # the highscore server: HTTP on Asio (header-only Boost) and its SQLite store
    libboost-dev libsqlite3-dev
    # the highscore server's PostgreSQL store, and the scratch database its tests start
    libpq-dev postgresql
    # the highscore server's scale-out test: two servers behind a reverse proxy
    nginx-light
)

source scripts/install_missing.sh

cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
