#!/usr/bin/python3
"""Makes abc2midi's strictly quantised, one-velocity voices sound played:
accents and softer notes by where a note falls in the beat and the bar,
small variations of velocity and timing, all drawn from a fixed seed so
the same score always gives the same MIDI file.

Usage: humanise.py SCORE.abc IN.mid OUT.mid

Each voice of the score may carry a line "% feel: STYLE" after its V:
line; STYLE is one of FEELS below. A voice without one stays as written.
Python's own generator is used (not numpy's): its sequence for a given
integer seed is fixed across versions.
"""
import random
import sys

import midifile
from scorecheck import written_voices

SEED = 1857  # the tune's year

# Per style: velocity change by beat of the bar (1-4) and by place in the
# beat, the spread of velocity (standard deviation, MIDI steps), the spread
# of timing and a constant lean (milliseconds; positive = behind the beat).
# Places: "on" the beat, the swung or straight "off" eighth, "sixteenth".
FEELS = {
    # jazz
    "ride": dict(beats=(0, 10, 0, 10), places=dict(on=0, off=-20, sixteenth=-20), velocity=5, timing=4, lean=0),
    "pedal": dict(beats=(0, 6, 0, 6), places=dict(on=0, off=-10, sixteenth=-10), velocity=4, timing=4, lean=2),
    "brush": dict(beats=(-4, 8, -4, 10), places=dict(on=0, off=-30, sixteenth=-34), velocity=6, timing=6, lean=6),
    "walking": dict(beats=(6, 0, 4, 0), places=dict(on=0, off=-18, sixteenth=-18), velocity=5, timing=5, lean=-2),
    "comping": dict(beats=(0, 0, 0, 0), places=dict(on=-4, off=6, sixteenth=0), velocity=8, timing=8, lean=4),
    "solo": dict(beats=(4, 0, 2, 0), places=dict(on=2, off=-8, sixteenth=-8), velocity=7, timing=7, lean=3),
    "jingle": dict(beats=(-10, 0, -8, 2), places=dict(on=0, off=-18, sixteenth=-20), velocity=8, timing=5, lean=0),
    # house
    "kick": dict(beats=(4, 0, 2, 0), places=dict(on=0, off=-10, sixteenth=-10), velocity=2, timing=0, lean=0),
    "clap": dict(beats=(0, 0, 0, 0), places=dict(on=0, off=0, sixteenth=-6), velocity=5, timing=3, lean=3),
    "hats": dict(beats=(0, 0, 0, 0), places=dict(on=-8, off=6, sixteenth=-14), velocity=6, timing=3, lean=0),
    "bass": dict(beats=(0, 0, 0, 0), places=dict(on=4, off=0, sixteenth=-6), velocity=5, timing=2, lean=0),
    "pad": dict(beats=(2, 0, 0, 0), places=dict(on=0, off=0, sixteenth=0), velocity=3, timing=6, lean=4),
    "lead": dict(beats=(4, 0, 2, 0), places=dict(on=2, off=-4, sixteenth=-8), velocity=6, timing=4, lean=0),
}


def place(tick, division):
    """Where a tick falls in its beat: on, off (the eighth, swung or
    straight) or a sixteenth; abc2midi starts notes a tick late."""
    within = (tick - 1) % division
    window = division // 12
    if within < window or within > division - window:
        return "on"
    if abs(within - division // 2) < window or abs(within - 2 * division // 3) < window:
        return "off"
    return "sixteenth"


def humanise_track(track, feel, division, ticks_per_ms, rng):
    """Changes velocities and moves each note-on and its note-off together."""
    notes = {}  # (channel, pitch) -> [[on event, off event]] in order
    for event in track:
        if event.kind == 0x90 and event.data[1] > 0:
            notes.setdefault((event.channel, event.data[0]), []).append([event, None])
        elif event.kind == 0x80 or (event.kind == 0x90 and event.data[1] == 0):
            for note in notes.get((event.channel, event.data[0]), []):
                if note[1] is None:
                    note[1] = event
                    break
    played = sorted((note for same_key in notes.values() for note in same_key), key=lambda n: n[0].tick)
    for on, off in played:
        beat = ((on.tick - 1) // division) % 4
        velocity = (on.data[1] + feel["beats"][beat] + feel["places"][place(on.tick, division)]
                    + rng.gauss(0.0, feel["velocity"]))
        shift = int(round((rng.gauss(0.0, feel["timing"]) + feel["lean"]) * ticks_per_ms(on.tick)))
        shift = max(shift, -on.tick)
        on.data = bytes([on.data[0], max(8, min(127, int(round(velocity))))])
        on.tick += shift
        if off is not None:
            off.tick = max(on.tick + 1, off.tick + shift)
    # A moved note still ends before the next note of the same pitch starts,
    # or the synthesiser would cut that one short.
    for same_key in notes.values():
        for (_, off), (next_on, _) in zip(same_key, same_key[1:]):
            if off is not None and off.tick > next_on.tick:
                off.tick = next_on.tick


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    abc_path, source, target = argv
    midi = midifile.read(source)
    tempo = midi.tempo_map()

    def ticks_per_ms(tick):
        micros = next(m for at, m in reversed(tempo) if at <= tick)
        return midi.division / (micros / 1000.0)

    for index, (_, _, _, notes) in enumerate(written_voices(abc_path), start=1):
        style = notes.get("feel")
        if style:
            humanise_track(midi.tracks[index], FEELS[style], midi.division, ticks_per_ms,
                           random.Random(SEED * 100 + index))
    midifile.write(midi, target)


if __name__ == "__main__":
    main(sys.argv[1:])
