#!/bin/bash
# Regenerates the game's two music tracks and three effects from the scores
# and synthesis code in this folder. Same inputs and package versions give
# the same bytes: oggenc gets a fixed stream serial, nothing is dithered.
# Usage: assets/sound/make_sound.sh [OUTDIR]   (default: sound/ of the repository)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../sound}"
soundfont=/usr/share/sounds/sf3/MuseScore_General_Full.sf3
python=(/usr/bin/python3 -B)  # -B: no __pycache__ in the source tree
packages=(abcmidi fluidsynth musescore-general-soundfont vorbis-tools sox libsox-fmt-base python3-numpy)

bash "$here/../../scripts/install_missing.sh" "${packages[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# score name, output file, title tag, render options (--loop, --ring)
render_track() {
  local score="$here/$1.abc"
  abc2midi "$score" -o "$work/$1-written.mid" >/dev/null
  "${python[@]}" "$here/humanise.py" "$score" "$work/$1-written.mid" "$work/$1.mid"
  "${python[@]}" "$here/scorecheck.py" "$score" "$work/$1.mid"
  "${python[@]}" "$here/render.py" "$score" "$work/$1.mid" "$soundfont" "$work/$1.wav" "${@:4}"
  oggenc -Q -s 1 -q 5 -a Tannenwind -t "$3" -o "$out/$2" "$work/$1.wav"
}

render_track jazz "Tannenwind - Jingle Bells Jazz version.ogg" "Jingle Bells (Jazz version)" --loop --ring
render_track house "Tannenwind - Jingle Bells House version.ogg" "Jingle Bells (House version)" --loop
"${python[@]}" "$here/effects.py" "$out"

"$here/check_guards.sh" "$out"
