#!/bin/bash
# Every figure of MEASUREMENTS.md, measured again on the files in SOUNDDIR
# from the scores beside this script: what each voice sounds and how it is
# played (from the MIDI), how the tracks survive a mono speaker, how loud
# each section is and how quiet each gets where it restarts, the effects
# alone and over the music, and the voices that the faults were about
# rendered alone (needs FluidSynth and the soundfont; several minutes of CPU).
# Usage: assets/sound/measure_all.sh [SOUNDDIR] [SOUNDFONT]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sound="${1:-$here/../../sound}"
soundfont="${2:-/usr/share/sounds/sf3/MuseScore_General_Full.sf3}"
python=(/usr/bin/python3 -B)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for score in jazz house; do
  abc2midi "$here/$score.abc" -o "$work/$score-written.mid" >/dev/null
  "${python[@]}" "$here/humanise.py" "$here/$score.abc" "$work/$score-written.mid" "$work/$score.mid"
done
jazz_bar=$(awk -F= '/^Q:1\/4=/ { print 240 / $2; exit }' "$here/jazz.abc")
house_bar=$(awk -F= '/^Q:1\/4=/ { print 240 / $2; exit }' "$here/house.abc")

"${python[@]}" "$here/measure_score.py" "$here/jazz.abc" "$work/jazz.mid" --lead 1 --comp 2
"${python[@]}" "$here/measure_score.py" "$here/house.abc" "$work/house.mid" --tune 1 2
"${python[@]}" "$here/mixcheck.py" --report --restarts --bar "$jazz_bar" \
  --sections intro:8,verse:16,chorus:16,solo:16,head-out:16,tag:5 \
  "$sound/Tannenwind - Jingle Bells Jazz version.ogg" || true
"${python[@]}" "$here/mixcheck.py" --report --restarts --bar "$house_bar" --loop \
  "$sound/Tannenwind - Jingle Bells House version.ogg" || true
"${python[@]}" "$here/effectcheck.py" --report "$sound"/*.ogg -- \
  "$sound/Abwurf.wav" "$sound/Treffer.wav" "$sound/Fehler.wav" || true
"${python[@]}" "$here/measure_stems.py" "$work/jazz.mid" --abc "$here/jazz.abc" --soundfont "$soundfont"
"${python[@]}" "$here/measure_stems.py" "$work/house.mid" --abc "$here/house.abc" --soundfont "$soundfont"
