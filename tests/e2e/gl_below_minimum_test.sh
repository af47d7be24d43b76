#!/bin/bash
# A driver below OpenGL 2.1 and OpenGL ES 2.0 (Mesa told to offer OpenGL 1.4 and ES 1.1):
# the game ends at once, status 1, with one line saying what the driver offers and what the
# game needs.
set -euo pipefail
GAME=$1
status=0
error=$(MESA_GL_VERSION_OVERRIDE=1.4 MESA_GLES_VERSION_OVERRIDE=1.1 SDL_AUDIODRIVER=dummy \
    timeout 20 "$GAME" 2>&1 >/dev/null) || status=$?
[[ "$status" == 1 ]] || { echo "FAIL: status $status, expected 1"; exit 1; }
# Libraries may add lines of their own (a sound server probe); the game says one.
line=$(grep '^glitzerpost:' <<<"$error")
[[ $(grep -c '^glitzerpost:' <<<"$error") == 1 ]] || { echo "FAIL: said: $error"; exit 1; }
[[ "$line" == "glitzerpost: cannot open the window: the OpenGL driver offers OpenGL 1.4 "*" and no OpenGL ES 2.0 context ("*"); the game needs OpenGL 2.1 or OpenGL ES 2.0" ]] ||
    { echo "FAIL: said: $line"; exit 1; }
echo "below-minimum test passed: $line"
