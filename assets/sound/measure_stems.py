#!/usr/bin/python3
"""Renders each voice of a score alone and measures it against the whole
mix: how far below the mix it sits, its L/R correlation and what it loses
folded to mono. Needs FluidSynth and the soundfont(s); a few seconds of CPU
per voice.

Usage: measure_stems.py SCORE.mid [--abc SCORE.abc] [--soundfont SF2]... [--gain G] [--voices N ...]

A voice alone keeps every channel set-up event of every voice, so it
sounds with the volume, pan and reverb it has in the mix. With --abc, a
voice marked "% render: mono" is measured as render.py uses it (its left
channel in the middle), and so is the whole mix.
"""
import argparse
import copy
import math
import os
import subprocess
import tempfile

import numpy as np

import loudness
import midifile
from mixcheck import correlation
from scorecheck import written_voices
from wavio import read_wav


def render(midi_path, wav_path, soundfonts, gain):
    subprocess.run(["fluidsynth", "-ni", "-g", str(gain), "-O", "float", "-r", "44100", "-F", wav_path,
                    *soundfonts, midi_path], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(wav_path)


def solo(midi, keep):
    """A copy with the notes of every track but `keep` left out."""
    alone = copy.deepcopy(midi)
    for index, track in enumerate(alone.tracks):
        if index != keep:
            track[:] = [event for event in track if event.kind not in (0x80, 0x90)]
    return alone


def without(midi, tracks):
    """A copy in which the given tracks play no notes."""
    alone = copy.deepcopy(midi)
    for index in tracks:
        alone.tracks[index][:] = [event for event in alone.tracks[index] if event.kind not in (0x80, 0x90)]
    return alone


def describe(samples, rate):
    lufs = loudness.integrated_loudness(samples, rate)
    mono = samples.mean(axis=1, keepdims=True)
    folded = loudness.integrated_loudness(np.concatenate([mono, mono], axis=1), rate)
    return lufs, lufs - folded, correlation(samples)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("midi")
    parser.add_argument("--soundfont", action="append", default=[])
    parser.add_argument("--gain", type=float, default=0.5)
    parser.add_argument("--voices", type=int, nargs="*")
    parser.add_argument("--abc")
    args = parser.parse_args()
    mono = [i for i, v in enumerate(written_voices(args.abc), start=1) if v[3].get("render") == "mono"] if args.abc else []
    soundfonts = args.soundfont or ["/usr/share/sounds/sf2/FluidR3_GM.sf2"]
    midi = midifile.read(args.midi)
    voices = args.voices or [i for i in range(1, len(midi.tracks))
                             if any(e.kind == 0x90 for e in midi.tracks[i])]
    with tempfile.TemporaryDirectory() as scratch:
        samples, rate = render(args.midi, os.path.join(scratch, "mix.wav"), soundfonts, args.gain)
        if mono:
            # The pipeline's mix: the mono voices' left channel in the middle.
            path = os.path.join(scratch, "others.mid")
            midifile.write(without(midi, mono), path)
            samples, rate = render(path, os.path.join(scratch, "others.wav"), soundfonts, args.gain)
            for voice in mono:
                path = os.path.join(scratch, f"mono{voice}.mid")
                midifile.write(solo(midi, voice), path)
                centre, _ = render(path, os.path.join(scratch, "mono.wav"), soundfonts, args.gain)
                frames = max(samples.shape[0], centre.shape[0])
                samples = np.pad(samples, ((0, frames - samples.shape[0]), (0, 0)))
                samples = samples + np.pad(centre[:, :1], ((0, frames - centre.shape[0]), (0, 0)))
        mix_lufs, mix_loss, mix_corr = describe(samples, rate)
        print(f"{args.midi}: whole mix {mix_lufs:.1f} LUFS (raw), mono fold -{mix_loss:.1f} dB, correlation {mix_corr:.2f}")
        for voice in voices:
            path = os.path.join(scratch, f"voice{voice}.mid")
            midifile.write(solo(midi, voice), path)
            samples, rate = render(path, os.path.join(scratch, "voice.wav"), soundfonts, args.gain)
            if voice in mono:
                samples = np.repeat(samples[:, :1], 2, axis=1)
            lufs, loss, corr = describe(samples, rate)
            left, right = (samples ** 2).sum(axis=0)
            balance = 10 * math.log10(left / right) if right > 0 else float("inf")
            print(f"  voice {voice:2d}: {lufs - mix_lufs:+6.1f} LU against the mix, mono fold -{loss:.1f} dB, "
                  f"correlation {corr:+.2f}, L/R {balance:+.1f} dB")


if __name__ == "__main__":
    main()
