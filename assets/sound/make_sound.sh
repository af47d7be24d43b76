#!/bin/bash
# Regenerates the game's two music tracks and three effects from the scores
# and synthesis code in this folder. Same inputs and package versions give
# the same bytes: oggenc gets a fixed stream serial, nothing is dithered.
# Usage: assets/sound/make_sound.sh [OUTDIR]   (default: sound/ of the repository)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../sound}"
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
python=(/usr/bin/python3 -B)  # -B: no __pycache__ in the source tree
packages=(abcmidi fluidsynth fluid-soundfont-gm vorbis-tools sox libsox-fmt-base python3-numpy)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  apt-get install -y --no-install-recommends "${missing[@]}" ||
    { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# score name, output file, title tag
render_track() {
  abc2midi "$here/$1.abc" -o "$work/$1.mid" >/dev/null
  # Float output keeps the full mix unclipped; loudness is set afterwards.
  fluidsynth -ni -g 0.5 -O float -r 44100 -F "$work/$1-raw.wav" "$soundfont" "$work/$1.mid" >/dev/null
  "${python[@]}" "$here/master.py" "$work/$1-raw.wav" "$work/$1.wav"
  oggenc -Q -s 1 -q 5 -a Tannenwind -t "$3" -o "$out/$2" "$work/$1.wav"
}

render_track jazz "Tannenwind - Jingle Bells Jazz version.ogg" "Jingle Bells (Jazz version)"
render_track house "Tannenwind - Jingle Bells House version.ogg" "Jingle Bells (House version)"
"${python[@]}" "$here/effects.py" "$out"

# Effects are set to -1 dBTP exactly; the small margin absorbs rounding.
"${python[@]}" "$here/loudness.py" --max-peak -0.99 "$out"/*.ogg "$out/Abwurf.wav" "$out/Treffer.wav" "$out/Fehler.wav"
