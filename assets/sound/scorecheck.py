#!/usr/bin/python3
"""Guards on a score after the MIDI step, before anything is rendered.

Usage: scorecheck.py SCORE.abc SCORE.mid   (exit 1 on any fault)

1. Every voice sounds within the range written for it in the score: a
   comment line "% range: LOW-HIGH" (scientific pitch names, C4 = MIDI 60)
   after each voice's V: line. A transposition that leaks from one voice
   into the next, or a key signature that moves a drum note, shows here.
2. No two voices on one MIDI channel set different channel controllers or
   programs: a General MIDI channel has one volume, pan and reverb, so the
   last voice to set one would rule every voice on that channel.
"""
import re
import sys

import midifile

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch_number(name):
    """MIDI number of a scientific pitch name such as C4, F#2 or Bb3."""
    match = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name.strip())
    if not match:
        raise ValueError(f"not a pitch name: {name!r}")
    letter, accidental, octave = match.groups()
    shift = {"#": 1, "b": -1, "": 0}[accidental]
    return 12 * (int(octave) + 1) + NOTE_NAMES[letter] + shift


def pitch_name(number):
    names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    return f"{names[number % 12]}{number // 12 - 1}"


def written_voices(abc_path):
    """[(voice id, name, (low, high) or None, notes)] in the order the voices
    are first defined, which is the order of abc2midi's tracks 1, 2, ...
    notes holds the voice's other "% key: value" comment lines (the render
    and feel lines that render.py and humanise.py read)."""
    voices = []
    current = None
    with open(abc_path, encoding="utf-8") as handle:
        for line in handle:
            header = re.match(r"V:\s*(\S+)(.*)", line)
            if header:
                voice_id = header.group(1)
                if all(voice[0] != voice_id for voice in voices):
                    name = re.search(r'name="([^"]*)"', header.group(2))
                    voices.append([voice_id, name.group(1) if name else voice_id, None, {}])
                current = next(voice for voice in voices if voice[0] == voice_id)
                continue
            note = re.match(r"%\s*(range|render|feel):\s*(.*?)\s*$", line)
            if note and current is not None:
                key, value = note.groups()
                if key == "range":
                    low, high = value.split("-", 1)
                    current[2] = (pitch_number(low), pitch_number(high))
                else:
                    current[3][key] = value
    return [tuple(voice) for voice in voices]


def range_faults(midi, voices):
    faults = []
    notes = midi.notes()
    for index, (_, name, written, _) in enumerate(voices, start=1):
        sounding = [note["pitch"] for note in notes if note["track"] == index]
        if written is None:
            faults.append(f"voice {name!r}: no '% range:' line in the score")
            continue
        if not sounding:
            continue
        low, high = min(sounding), max(sounding)
        if low < written[0] or high > written[1]:
            faults.append(f"voice {name!r} sounds {pitch_name(low)}-{pitch_name(high)} (MIDI {low}-{high}), "
                          f"written {pitch_name(written[0])}-{pitch_name(written[1])}")
    return faults


def controller_faults(midi, voices):
    """Channel settings that two voices disagree on. Track 0 (abc2midi's
    header track) repeats the first voice's settings and is not a voice."""
    names = {index: voice[1] for index, voice in enumerate(voices, start=1)}
    seen = {}
    faults = []
    for track, channel, what, value, _ in midi.channel_settings():
        if track == 0:
            continue
        key = (channel, what)
        first = seen.setdefault(key, (track, value))
        if first[0] != track and first[1] != value:
            label = f"CC {what[1]}" if what[0] == "cc" else "program"
            faults.append(f"channel {channel + 1} {label}: {names.get(first[0], first[0])!r} sets {first[1]}, "
                          f"{names.get(track, track)!r} sets {value}")
    return faults


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    abc_path, midi_path = argv
    midi = midifile.read(midi_path)
    voices = written_voices(abc_path)
    faults = range_faults(midi, voices) + controller_faults(midi, voices)
    for fault in faults:
        print(f"{midi_path}: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"{abc_path}: {len(voices)} voices within their ranges, one setting per channel controller")


if __name__ == "__main__":
    main(sys.argv[1:])
