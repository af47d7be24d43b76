#!/usr/bin/python3
"""Final touch for one rendered sound: silence trimming, loudness
or peak normalisation, a transparent peak limiter, click-free fades without
DC offset, 16-bit output.

Usage: master.py IN.wav OUT.wav   (music; effects.py calls master_effect)

music:  everything below 20 Hz removed (some drum samples carry DC), about
        -16 LUFS integrated, true peak held below -3.5 dBTP so the Vorbis
        encoder's overshoot still stays under -1 dBFS.
effect: set by loudness (see master_effect), so the effects sit clearly
        but not loudly over the music at the same master volume.
"""
import sys

import numpy as np

import loudness
from wavio import read_wav, write_wav16

MUSIC_LUFS = -16.0
MUSIC_CEILING_DB = -3.5     # Vorbis at -q 5 overshoots by up to about 1 dB; the effects need the rest
HIGHPASS_HZ = 20.0
EFFECT_LUFS = -20.0          # loudest 400 ms, as a meter shows one play
EFFECT_MAX_PEAK_DB = -6.0
SILENCE_DB = -60.0          # relative to the loudest sample
LEAD_IN_SECONDS = 0.005     # kept before the first audible sample
FADE_SECONDS = 0.005
LIMITER_SECONDS = 0.010
LIMITER_PASSES = 4


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def trim_silence(samples, rate):
    level = np.abs(samples).max(axis=1)
    audible = np.nonzero(level > level.max() * db_to_gain(SILENCE_DB))[0]
    start = max(0, audible[0] - int(LEAD_IN_SECONDS * rate))
    return samples[start:audible[-1] + 1]


def highpass(samples, rate, cutoff_hz):
    """Zero-phase filter with a 2nd-order Butterworth high-pass magnitude,
    applied in the frequency domain; a second of padding keeps the ends from
    wrapping into each other."""
    frames = samples.shape[0]
    padded = loudness.fft_size(frames + rate)
    spectrum = np.fft.rfft(samples, n=padded, axis=0)
    freqs = np.arange(spectrum.shape[0]) * rate / padded
    ratio = freqs / cutoff_hz
    response = ratio ** 2 / np.sqrt(1.0 + ratio ** 4)
    return np.fft.irfft(spectrum * response[:, None], n=padded, axis=0)[:frames]


def fade_without_dc(samples, rate):
    """Raised-cosine fades at both ends, and the offset subtracted under the
    same window so the mean ends up zero while both ends still reach zero."""
    length = min(int(FADE_SECONDS * rate), samples.shape[0] // 2)
    ramp = 0.5 - 0.5 * np.cos(np.pi * np.arange(length) / length)
    window = np.ones(samples.shape[0])
    window[:length] = ramp
    window[-length:] = ramp[::-1]
    offset = (samples * window[:, None]).sum(axis=0) / window.sum()
    return (samples - offset) * window[:, None]


def running_min(values, radius):
    """Minimum over [n - radius, n + radius], by doubling spans (O(n log r))."""
    width = 2 * radius + 1
    padded = np.concatenate([np.ones(radius), values, np.ones(radius)])
    result = padded.copy()
    span = 1
    while span * 2 <= width:
        result = np.minimum(result[:-span], result[span:])
        span *= 2
    result = np.minimum(result[:-(width - span)], result[width - span:]) if width > span else result
    return result[:values.shape[0]]


def moving_average(values, radius):
    padded = np.concatenate([np.full(radius, values[0]), values, np.full(radius, values[-1])])
    sums = np.concatenate([[0.0], np.cumsum(padded)])
    width = 2 * radius + 1
    return (sums[width:] - sums[:-width]) / width


def limit(samples, rate, envelope, ceiling):
    """Look-ahead limiter: the gain curve is a moving average of a running
    minimum twice as wide, so it never exceeds what any nearby peak needs and
    has no steps (steps would be audible clicks)."""
    required = np.minimum(1.0, ceiling / np.maximum(envelope, 1e-12))
    radius = int(LIMITER_SECONDS * rate / 2)
    gain = moving_average(running_min(required, 2 * radius), radius)
    return samples * gain[:, None]


def master_music(samples, rate, length=None):
    """length: exact number of frames from the first (a loop cut on its bar
    line, the start kept where the score starts); None trims the silence."""
    if length is None:
        samples = trim_silence(samples, rate)
    else:
        samples = np.pad(samples, ((0, max(0, length - samples.shape[0])), (0, 0)))[:length]
    samples = highpass(samples, rate, HIGHPASS_HZ)
    ceiling = db_to_gain(MUSIC_CEILING_DB)
    for _ in range(LIMITER_PASSES):
        samples = samples * db_to_gain(MUSIC_LUFS - loudness.integrated_loudness(samples, rate))
        envelope = loudness.peak_envelope(samples)
        if envelope.max() <= ceiling:
            break
        samples = limit(samples, rate, envelope, ceiling * 0.995)
    return fade_without_dc(samples, rate)


def master_effect(samples, rate):
    """Every effect as loud as the others (not as high in peak): its
    loudest 400 ms at EFFECT_LUFS. Its true peak must then stay at or below
    EFFECT_MAX_PEAK_DB, or it would push the music past full scale; an
    effect too spiky for that is a fault of its synthesis, not fixed here."""
    samples = fade_without_dc(trim_silence(samples, rate), rate)
    samples = samples * db_to_gain(EFFECT_LUFS - loudness.momentary_max(samples, rate))
    peak = loudness.to_db(loudness.true_peak(samples))
    if peak > EFFECT_MAX_PEAK_DB:
        raise ValueError(f"effect peaks at {peak:.1f} dBTP at {EFFECT_LUFS} LUFS")
    return samples


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    source, target = argv
    samples, rate = read_wav(source)
    write_wav16(target, master_music(samples, rate), rate)


if __name__ == "__main__":
    main(sys.argv[1:])
