#!/bin/bash
# Builds the game for the browser (the preset `web`): installs what is missing, then compiles
# the game and its web back end to WebAssembly with Debian's emscripten. The page is then in
# build-web/web/ (index.html, glitzerpost.js, .wasm and .data), ready for any web server:
#   python3 -m http.server -d build-web/web 8000   # then open http://localhost:8000/
# Safe to run again; the first build of emscripten's own libraries takes a few minutes (they
# are kept in /usr/share/emscripten/cache).
set -euo pipefail
cd "$(dirname "$0")/.."

# emscripten; the acorn parser its JavaScript optimiser needs; stb_image for the pictures.
bash scripts/install_missing.sh emscripten node-acorn libstb-dev cmake make

# emscripten's optimiser finds acorn among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
