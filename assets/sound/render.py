#!/usr/bin/python3
"""Renders a humanised score to a finished 16-bit WAV.

Usage: render.py SCORE.abc SCORE.mid SOUNDFONT OUT.wav [--loop [--ring]]

Voices with a line "% render: mono" after their V: line (leads and basses
whose presets are built from two detuned, partly opposed channels) are
rendered in a pass of their own and only its left channel is used, in the
middle: folded to mono they can then neither cancel nor lean to one side.
All other voices share one stereo pass. With --loop the track ends exactly
on the bar line after the last note (the file restarts in time), otherwise
on the last audible sample. With --ring as well, what still sounds after
that bar line (a last chord held on) is not dropped but mixed into the
start, so the chord rings on into the restart instead of dying away in
seconds of near-silence at the end of the file.
"""
import copy
import os
import subprocess
import sys
import tempfile

import numpy as np

import master
import midifile
from scorecheck import written_voices
from wavio import read_wav, write_wav16

RATE = 44100
GAIN = 0.5  # FluidSynth's default; the master sets the loudness


def without_notes(midi, tracks):
    """A copy in which the given tracks play no notes (their set-up stays,
    so every channel keeps its settings)."""
    copied = copy.deepcopy(midi)
    for index in tracks:
        copied.tracks[index][:] = [e for e in copied.tracks[index] if e.kind not in (0x80, 0x90)]
    return copied


def fluidsynth(midi, soundfont, scratch, name):
    midi_path = os.path.join(scratch, f"{name}.mid")
    wav_path = os.path.join(scratch, f"{name}.wav")
    midifile.write(midi, midi_path)
    # Float output keeps the full mix unclipped; loudness is set afterwards.
    subprocess.run(["fluidsynth", "-ni", "-g", str(GAIN), "-O", "float", "-r", str(RATE), "-F", wav_path,
                    soundfont, midi_path], check=True, stdout=subprocess.DEVNULL)
    samples, rate = read_wav(wav_path)
    assert rate == RATE
    return samples


def loop_frames(midi):
    """Frames up to the bar line after the last note starts (4/4)."""
    bar = 4 * midi.division
    last_start = max(note["start_tick"] for note in midi.notes())
    return int(round(midi.seconds((last_start // bar + 1) * bar) * RATE))


def ring_into_start(samples, length):
    """The first length frames, with the frames after them added onto the
    start: played again and again, the file sounds as the whole rendering
    would, each time its tail over the next start."""
    looped = samples[:length].copy()
    tail = samples[length:length + length]
    looped[:tail.shape[0]] += tail
    return looped


def main(argv):
    loop = "--loop" in argv
    ring = "--ring" in argv
    argv = [arg for arg in argv if arg not in ("--loop", "--ring")]
    if len(argv) != 4 or (ring and not loop):
        sys.exit(__doc__)
    abc_path, midi_path, soundfont, target = argv
    midi = midifile.read(midi_path)
    voices = written_voices(abc_path)
    mono = [index for index, voice in enumerate(voices, start=1) if voice[3].get("render") == "mono"]
    with tempfile.TemporaryDirectory() as scratch:
        samples = fluidsynth(without_notes(midi, mono), soundfont, scratch, "stereo")
        if mono:
            others = [index for index in range(1, len(midi.tracks)) if index not in mono]
            centre = fluidsynth(without_notes(midi, others), soundfont, scratch, "mono")[:, :1]
            frames = max(samples.shape[0], centre.shape[0])
            samples = np.pad(samples, ((0, frames - samples.shape[0]), (0, 0)))
            samples = samples + np.pad(centre, ((0, frames - centre.shape[0]), (0, 0)))
    length = loop_frames(midi) if loop else None
    if ring:
        samples = ring_into_start(samples, length)
    write_wav16(target, master.master_music(samples, RATE, length), RATE)


if __name__ == "__main__":
    main(sys.argv[1:])
