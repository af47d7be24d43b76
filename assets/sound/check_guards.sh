#!/bin/bash
# The quick checks of the sound files, with no soundfont and no rendering
# (seconds, not minutes; CTest runs them): both scores pass the guards after
# the MIDI step, both tracks and all effects pass theirs as committed.
# Usage: assets/sound/check_guards.sh [SOUNDDIR]   (default: sound/ of the repository)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sound="${1:-$here/../../sound}"
python=(/usr/bin/python3 -B)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for score in jazz house; do
  abc2midi "$here/$score.abc" -o "$work/$score-written.mid" >/dev/null
  "${python[@]}" "$here/humanise.py" "$here/$score.abc" "$work/$score-written.mid" "$work/$score.mid"
  "${python[@]}" "$here/scorecheck.py" "$here/$score.abc" "$work/$score.mid"
done

# The game starts both tracks again when they end: neither may fall silent at
# the seam. The house track loops in time as well: it must end on a bar line
# (4/4 at the score's tempo); the jazz track slows down in its tag and
# rings into its restart instead.
house_bar=$(awk -F= '/^Q:1\/4=/ { print 240 / $2; exit }' "$here/house.abc")
"${python[@]}" "$here/mixcheck.py" --restarts "$sound/Tannenwind - Jingle Bells Jazz version.ogg"
"${python[@]}" "$here/mixcheck.py" --restarts --bar "$house_bar" --loop "$sound/Tannenwind - Jingle Bells House version.ogg"
"${python[@]}" "$here/effectcheck.py" "$sound"/*.ogg -- "$sound/Abwurf.wav" "$sound/Treffer.wav" "$sound/Fehler.wav"
