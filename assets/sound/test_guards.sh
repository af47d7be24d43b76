#!/bin/bash
# The guards catch the faults they were written for: small scores and
# signals that have each fault must fail, their mended twins must pass.
# No soundfont needed (CTest runs this beside check_guards.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
python=(/usr/bin/python3 -B)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# expect pass|fail NAME COMMAND...: runs the command, compares its outcome.
expect() {
  local wanted="$1" name="$2"
  shift 2
  if "$@" >"$work/out.txt" 2>&1; then got=pass; else got=fail; fi
  if [[ "$got" != "$wanted" ]]; then
    echo "FAILED: $name: expected $wanted, got $got" >&2
    cat "$work/out.txt" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# A score: bells transposed up an octave, then a bass that should not be;
# two drum voices on one channel. $1: the bass voice's own line(s), $2: the
# second drum voice's set-up line(s); "%" for none (a blank line would end the tune).
score() {
  cat <<ABC
X:1
T:guard fixture
M:4/4
L:1/4
Q:1/4=120
K:C
V:1 name="Bells"
% range: C6-C7
%%MIDI channel 1
%%MIDI transpose 12
c e g c' |]
V:2 name="Bass"
% range: C2-C3
%%MIDI channel 2
$1
C,, E,, G,, C, |]
V:3 name="Kick"
% range: C2-C2
%%MIDI channel 10
%%MIDI control 7 110
=C,, =C,, =C,, =C,, |]
V:4 name="Hat"
% range: F#2-F#2
%%MIDI channel 10
$2
^F,, ^F,, ^F,, ^F,, |]
ABC
}

guard() {  # guard NAME: the score in $work/NAME.abc through abc2midi and scorecheck
  abc2midi "$work/$1.abc" -o "$work/$1.mid" >/dev/null
  "${python[@]}" "$here/scorecheck.py" "$work/$1.abc" "$work/$1.mid"
}
score "%" "%" >"$work/leak.abc"
expect fail "a transposition that carries into the next voice" guard leak
score "%%MIDI transpose 0" "%%MIDI control 7 90" >"$work/shared.abc"
expect fail "two drum voices setting different volumes" guard shared
score "%%MIDI transpose 0" "%" >"$work/mended.abc"
expect pass "each voice in range, the drum channel set once" guard mended

# Music: a minute and a half of a tone with a kick-like low note; the lead
# in opposite phase on the two sides, the bass leaning to one side, or both
# sound as they should. Then a last chord that dies away for seconds before
# the file ends (silence at every restart), and its twin cut on the bar line
# after the chord with the chord's tail mixed into the start (render.py).
GUARDS_HERE="$here" "${python[@]}" - "$work" <<'PY'
import os
import sys

sys.path.insert(0, os.environ["GUARDS_HERE"])
import numpy as np

import loudness
import render
from wavio import write_wav16

work = sys.argv[1]
rate = 44100
t = np.arange(int(92 * rate)) / rate
lead = 0.3 * np.sin(2 * np.pi * 660 * t) * (0.6 + 0.4 * np.sin(2 * np.pi * 0.5 * t))
bass = 0.1 * np.sin(2 * np.pi * 55 * t)


def write(name, left, right):
    samples = np.stack([left, right], axis=1)
    samples *= 10 ** ((-16 - loudness.integrated_loudness(samples, rate)) / 20)
    write_wav16(os.path.join(work, name), samples, rate)


write("good.wav", lead + bass, lead + bass)
write("antiphase.wav", lead + bass, -lead + bass)
write("leaning.wav", lead + 1.2 * bass, lead + 0.8 * bass)

# A vibraphone-like chord struck on the bar line after 90 s, fading by 20 dB
# in 2.3 s and left to ring for 5 s; a bar is 1.6 s.
body = (lead + bass)[:90 * rate]
ring = np.arange(5 * rate) / rate
chord = 0.4 * np.exp(-ring) * sum(np.sin(2 * np.pi * f * ring) for f in (440.0, 554.4, 659.3)) / 3
fading = np.concatenate([body, chord])
write("fading.wav", fading, fading)
rung = render.ring_into_start(np.stack([fading, fading], axis=1), int(91.6 * rate))
write("rung.wav", rung[:, 0], rung[:, 1])
PY
expect pass "a centred mix" "${python[@]}" "$here/mixcheck.py" "$work/good.wav"
expect fail "a lead whose channels cancel" "${python[@]}" "$here/mixcheck.py" "$work/antiphase.wav"
expect fail "a bass leaning to one side" "${python[@]}" "$here/mixcheck.py" "$work/leaning.wav"
expect fail "a last chord dying away before the restart" "${python[@]}" "$here/mixcheck.py" --restarts "$work/fading.wav"
expect pass "the last chord ringing into the restart" "${python[@]}" "$here/mixcheck.py" --restarts "$work/rung.wav"

if ((failures)); then
  echo "$failures guard test(s) failed" >&2
  exit 1
fi
echo "guards: every fault caught, every mended case passed"
