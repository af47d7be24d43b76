#!/usr/bin/python3
"""Synthesises the three game effects as 16-bit mono WAV files.

Usage: effects.py OUTDIR   (writes Abwurf.wav, Treffer.wav, Fehler.wav)

Noise comes from a counter hash instead of numpy's generators, so the bytes
stay the same whatever numpy version renders them.
"""
import os
import sys

import numpy as np

from master import master_effect
from wavio import write_wav16

RATE = 44100


def seconds(duration):
    return np.arange(int(duration * RATE)) / RATE


def noise(count, seed):
    """White noise in [-1, 1) from a splitmix64 hash of the sample index."""
    offset = (seed * 0x9E3779B97F4A7C15) % (1 << 64)
    x = np.arange(count, dtype=np.uint64) + np.uint64(offset)
    x = (x ^ (x >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
    x = (x ^ (x >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
    x = x ^ (x >> np.uint64(31))
    return (x >> np.uint64(11)).astype(np.float64) / float(1 << 52) - 1.0


def sweep_phase(start_hz, end_hz, t, duration):
    """Phase of an exponential pitch glide from start_hz to end_hz."""
    freq = start_hz * (end_hz / start_hz) ** np.minimum(t / duration, 1.0)
    return 2.0 * np.pi * np.cumsum(freq) / RATE


def bandpass_sweep(signal, centre_hz, resonance):
    """State-variable band-pass whose centre follows centre_hz per sample."""
    tune = 2.0 * np.sin(np.pi * centre_hz / RATE)
    damping = 1.0 / resonance
    low = 0.0
    band = 0.0
    out = np.zeros_like(signal)
    for i, value in enumerate(signal):
        low += tune[i] * band
        high = value - low - damping * band
        band += tune[i] * high
        out[i] = band
    return out


def lowpass(signal, cutoff_hz):
    alpha = 1.0 - np.exp(-2.0 * np.pi * cutoff_hz / RATE)
    out = np.zeros_like(signal)
    state = 0.0
    for i, value in enumerate(signal):
        state += alpha * (value - state)
        out[i] = state
    return out


def release():
    """Abwurf: a soft bubble pop, then a short airy upward swoosh. The
    noise is gently rounded off (tanh) so its rare spikes do not set the
    level: what is heard is the swoosh, not its loudest sample."""
    t = seconds(0.24)
    swoosh_env = np.sin(np.pi * np.minimum(t / 0.23, 1.0)) ** 1.5
    centre = 500.0 * (4000.0 / 500.0) ** np.minimum(t / 0.23, 1.0)
    swoosh = lowpass(bandpass_sweep(noise(t.size, 1), centre, 4.0), 5000.0)
    swoosh = np.tanh(3.0 * swoosh / np.abs(swoosh).max()) * swoosh_env
    pop = np.sin(sweep_phase(1100.0, 380.0, t, 0.03)) * np.exp(-t / 0.012)
    return 0.8 * swoosh + 0.25 * pop


def bell(t, onset, freq, ring):
    """Glockenspiel bar: inharmonic partials, the higher ones dying sooner."""
    local = t - onset
    played = local >= 0
    local = np.where(played, local, 0.0)
    tone = np.zeros_like(t)
    for ratio, level, decay in ((1.0, 1.0, ring), (2.76, 0.3, ring / 4), (5.40, 0.1, ring / 10)):
        tone += level * np.sin(2.0 * np.pi * freq * ratio * local) * np.exp(-local / decay)
    strike = noise(t.size, int(freq)) * np.exp(-local / 0.002) * 0.15
    return np.where(played, tone + strike, 0.0)


def hit():
    """Treffer: three rising glockenspiel notes (C6, E6, G6), ringing out."""
    t = seconds(0.62)
    chime = (0.75 * bell(t, 0.0, 1046.5, 0.12)
             + 0.8 * bell(t, 0.085, 1318.5, 0.15)
             + 1.0 * bell(t, 0.17, 1568.0, 0.3))
    tail = np.clip((t[-1] - t) / 0.15, 0.0, 1.0)
    return chime * (0.5 - 0.5 * np.cos(np.pi * tail))


def miss():
    """Fehler: a muffled wooden "bonk" that falls a fifth, low enough to
    read as a miss and high enough (its body at 300-1500 Hz) that a phone
    speaker still plays it; a small thump underneath gives it weight
    without putting it in the kick drum's band."""
    t = seconds(0.3)
    phase = sweep_phase(440.0, 290.0, t, 0.16)
    # A soft-clipped sine has the odd partials of a hollow wooden block.
    attack = np.minimum(t / 0.008, 1.0)
    body = np.tanh(2.2 * np.sin(phase)) * np.exp(-t / 0.12) * attack
    knock = lowpass(noise(t.size, 7), 2500.0) * np.exp(-t / 0.006) * 0.2
    thump = np.sin(sweep_phase(180.0, 120.0, t, 0.1)) * np.exp(-t / 0.04) * 0.35
    tail = np.clip((t[-1] - t) / 0.08, 0.0, 1.0)
    return lowpass(lowpass(body + knock, 1800.0), 3000.0) * (0.5 - 0.5 * np.cos(np.pi * tail)) + thump * tail
def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    for name, make in (("Abwurf.wav", release), ("Treffer.wav", hit), ("Fehler.wav", miss)):
        write_wav16(os.path.join(argv[0], name), master_effect(make()[:, None], RATE), RATE)


if __name__ == "__main__":
    main(sys.argv[1:])
