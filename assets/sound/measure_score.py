#!/usr/bin/python3
"""Measures a score as abc2midi plays it (no soundfont needed): what each
voice sounds, what each channel ends up set to, where the lead clashes
with the comping, how played (or programmed) velocities and timing are,
how often the drums vary, and how the form sits around the loop seam.

Usage: measure_score.py SCORE.abc SCORE.mid [--lead N --comp N]
  --lead/--comp: voice numbers (1 = first V:) compared for clashes.
Prints a report; it checks nothing (scorecheck.py is the guard).
"""
import argparse
import collections
import statistics

import midifile
from scorecheck import pitch_name, written_voices

CONTROLS = {7: "volume", 10: "pan", 91: "reverb"}
BLACK_KEYS = {1, 3, 6, 8, 10}
GRID_TICKS = 40  # common grid of swung (triplet) eighths and straight sixteenths at 480 per quarter
MIN_OVERLAP = 0.1  # seconds: shorter brushes of two notes are passing, not a clash


def effective_channel_settings(midi):
    """Per channel, the last value of each controller as a synthesiser
    would have it after all set-up events (tie at one tick: later track)."""
    final = {}
    for track, channel, what, value, tick in sorted(midi.channel_settings(), key=lambda s: (s[4], s[0])):
        if what[0] == "cc" and what[1] in CONTROLS:
            final.setdefault(channel, {})[CONTROLS[what[1]]] = (value, track)
    return final


def clashes(notes, lead, comp):
    """Lead notes over comping notes a minor ninth (or second) below, and
    lead chromatic notes against the comping's neighbouring natural
    (B-flat against B): [(time, lead pitch, comp pitch, kind)]."""
    found = []
    comping = [note for note in notes if note["track"] == comp]
    for melody in (note for note in notes if note["track"] == lead):
        for chord_note in comping:
            overlap = min(melody["end"], chord_note["end"]) - max(melody["start"], chord_note["start"])
            if overlap < MIN_OVERLAP:
                continue
            interval = melody["pitch"] - chord_note["pitch"]
            if interval > 0 and interval % 12 == 1:
                kind = "minor ninth"
            elif abs(interval) % 12 in (1, 11) and melody["pitch"] % 12 in BLACK_KEYS \
                    and chord_note["pitch"] % 12 not in BLACK_KEYS:
                kind = "chromatic against natural"
            else:
                continue
            found.append((max(melody["start"], chord_note["start"]), melody["pitch"], chord_note["pitch"], kind))
    return found


def bar_patterns(notes, track, bar_ticks):
    """Per bar, what is written: onsets on the grid and pitches (the
    humanised velocities and timing would make every bar differ)."""
    bars = collections.defaultdict(list)
    for note in notes:
        if note["track"] == track:
            onset = (note["start_tick"] - 1 + GRID_TICKS // 2) // GRID_TICKS * GRID_TICKS
            bars[onset // bar_ticks].append((onset % bar_ticks, note["pitch"]))
    return {bar: tuple(sorted(events)) for bar, events in bars.items()}


def longest_identical_run(patterns):
    best = run = 0
    previous = None
    for bar in sorted(patterns):
        run = run + 1 if patterns[bar] == previous and bar - 1 in patterns else 1
        previous = patterns[bar]
        best = max(best, run)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("abc")
    parser.add_argument("midi")
    parser.add_argument("--lead", type=int)
    parser.add_argument("--comp", type=int)
    parser.add_argument("--tune", type=int, nargs="*", default=[], help="voices that carry the tune")
    args = parser.parse_args()

    midi = midifile.read(args.midi)
    voices = written_voices(args.abc)
    notes = midi.notes()
    bar_ticks = midi.division * 4
    to_seconds = midi.seconds_function()
    last_tick = max(note["end_tick"] for note in notes)
    bar_count = -(-last_tick // bar_ticks)
    print(f"== {args.midi}: {bar_count} bars, last note ends at {to_seconds(last_tick):.2f} s, "
          f"bar at the start {to_seconds(bar_ticks):.3f} s")

    print("-- voices: sounding range, velocities, onsets off the grid")
    for index, (_, name, written, _) in enumerate(voices, start=1):
        own = [note for note in notes if note["track"] == index]
        if not own:
            continue
        pitches = [note["pitch"] for note in own]
        velocities = [note["velocity"] for note in own]
        offsets = [((note["start_tick"] - 1 + GRID_TICKS // 2) % GRID_TICKS) - GRID_TICKS // 2 for note in own]
        off_grid_ms = [abs(offset) * to_seconds(midi.division) / midi.division * 1000 for offset in offsets]
        written_text = f"{pitch_name(written[0])}-{pitch_name(written[1])}" if written else "none"
        print(f"  {index} {name:16s} ch {own[0]['channel'] + 1:2d}  sounds {pitch_name(min(pitches))}-"
              f"{pitch_name(max(pitches))} (MIDI {min(pitches)}-{max(pitches)}), written {written_text}; "
              f"{len(set(velocities))} velocities {min(velocities)}-{max(velocities)} "
              f"(sd {statistics.pstdev(velocities):.1f}); "
              f"{sum(1 for ms in off_grid_ms if ms > 0.5)}/{len(own)} onsets off the grid, "
              f"mean {statistics.mean(off_grid_ms):.1f} ms")

    print("-- channels: values in force after set-up (value, from voice)")
    for channel, settings in sorted(effective_channel_settings(midi).items()):
        setters = collections.defaultdict(set)
        for track, ch, what, value, _ in midi.channel_settings():
            if ch == channel and track and what[0] == "cc" and what[1] in CONTROLS:
                setters[CONTROLS[what[1]]].add((track, value))
        text = ", ".join(f"{control} {value} (voice {track})" for control, (value, track) in sorted(settings.items()))
        written = "; ".join(f"{control} set by voices " + ", ".join(f"{t}:{v}" for t, v in sorted(s))
                            for control, s in sorted(setters.items()) if len(s) > 1)
        print(f"  channel {channel + 1:2d}: {text}" + (f"   [{written}]" if written else ""))

    drum_tracks = sorted({note["track"] for note in notes if note["channel"] == 9})
    if drum_tracks:
        print("-- drum voices: bars with notes, distinct bar patterns, longest run of identical bars")
        for track in drum_tracks:
            patterns = bar_patterns(notes, track, bar_ticks)
            print(f"  {track} {voices[track - 1][1]:16s} {len(patterns)} bars, {len(set(patterns.values()))} patterns, "
                  f"longest identical run {longest_identical_run(patterns)} bars")

    if args.lead and args.comp:
        found = clashes(notes, args.lead, args.comp)
        print(f"-- clashes of voice {args.lead} over voice {args.comp}: {len(found)}")
        for time, high, low, kind in found:
            print(f"  {time:7.2f} s bar {int(midi_tick_at(midi, time, notes)) // bar_ticks + 1:3d}: "
                  f"{pitch_name(high)} over {pitch_name(low)} ({kind})")

    if args.tune:
        tune = sorted((note for note in notes if note["track"] in args.tune), key=lambda n: n["start"])
        end = to_seconds(midi.end_tick())
        first, last = tune[0]["start"], max(note["end"] for note in tune)
        print(f"-- tune voices {args.tune}: first note {first:.2f} s, last ends {last:.2f} s, file (MIDI) ends "
              f"{end:.2f} s: {end - last + first:.1f} s without the tune around the loop seam")
        gaps = []
        for before, after in zip(tune, tune[1:]):
            gap = after["start"] - max(n["end"] for n in tune if n["start"] <= before["start"])
            if gap > 4.0:
                gaps.append((max(n["end"] for n in tune if n["start"] <= before["start"]), gap))
        for start, gap in gaps:
            print(f"  gap in the tune from {start:.1f} s: {gap:.1f} s")


def midi_tick_at(midi, seconds, notes):
    """Tick of the note that starts nearest the given time (for bar numbers)."""
    return min(notes, key=lambda note: abs(note["start"] - seconds))["start_tick"]


if __name__ == "__main__":
    main()
