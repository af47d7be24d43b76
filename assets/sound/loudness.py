#!/usr/bin/python3
"""Loudness meter after ITU-R BS.1770-4: K-weighted, gated integrated
loudness in LUFS, sample peak, 4x oversampled ("true") peak and DC offset.

Usage: loudness.py [--max-peak DBFS] FILE.wav|FILE.ogg ...
Prints one line per file; with --max-peak, exits 1 when any file's true peak
is above the given level.

Filtering is done in the frequency domain: both K-weighting biquads decay
within a few milliseconds, so multiplying the spectrum of the zero-padded
signal by their response equals running the recursive filters, without a
per-sample Python loop.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

from wavio import read_wav

BLOCK_SECONDS = 0.4
STEP_SECONDS = 0.1
ABSOLUTE_GATE_LUFS = -70.0
RELATIVE_GATE_LU = -10.0
OVERSAMPLING = 4


def fft_size(minimum):
    """Smallest 2^a * 3^b * 5^c >= minimum: FFTs of lengths with large prime
    factors are many times slower."""
    best = 1 << (minimum - 1).bit_length()
    power5 = 1
    while power5 < best:
        power35 = power5
        while power35 < best:
            size = power35
            while size < minimum:
                size *= 2
            best = min(best, size)
            power35 *= 3
        power5 *= 5
    return best


def _biquad_response(b, a, z_inv):
    numerator = b[0] + b[1] * z_inv + b[2] * z_inv * z_inv
    denominator = a[0] + a[1] * z_inv + a[2] * z_inv * z_inv
    return numerator / denominator


def k_weighting_coefficients(rate):
    """Pre-filter (high shelf) and RLB high-pass for any sample rate,
    derived from the analogue prototypes behind the 48 kHz table."""
    f0 = 1681.974450955533
    gain_db = 3.999843853973347
    q = 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10.0 ** (gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf_b = [(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0]
    shelf_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]

    f0 = 38.13547087602444
    q = 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1.0 + k / q + k * k
    highpass_b = [1.0, -2.0, 1.0]
    highpass_a = [1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0]
    return (shelf_b, shelf_a), (highpass_b, highpass_a)


def padded_spectrum(samples, rate):
    """Spectrum of every channel with at least a second of silence after
    the end, which absorbs the filter tails: (spectrum, padded length)."""
    padded = fft_size(samples.shape[0] + rate)
    return np.fft.rfft(samples, n=padded, axis=0), padded


def k_weight(samples, rate, spectrum=None):
    """Apply the K-weighting filter to every channel of (frames, channels);
    a spectrum from padded_spectrum spares the forward transform."""
    frames = samples.shape[0]
    spectrum, padded = spectrum or padded_spectrum(samples, rate)
    z_inv = np.exp(-2j * np.pi * np.arange(spectrum.shape[0]) / padded)
    response = np.ones_like(z_inv)
    for b, a in k_weighting_coefficients(rate):
        response *= _biquad_response(b, a, z_inv)
    return np.fft.irfft(spectrum * response[:, None], n=padded, axis=0)[:frames]


def integrated_loudness(samples, rate):
    """Gated integrated loudness in LUFS (-inf for silence or < one block)."""
    return gated_loudness(k_weight(samples, rate), rate)


def gated_loudness(weighted, rate):
    """Integrated loudness of samples that are already K-weighted."""
    block = int(round(BLOCK_SECONDS * rate))
    step = int(round(STEP_SECONDS * rate))
    if weighted.shape[0] < block:
        return float("-inf")
    # Cumulative sums give every 400 ms block's mean square in one pass.
    energy = np.concatenate([np.zeros((1, weighted.shape[1])), np.cumsum(weighted ** 2, axis=0)])
    starts = np.arange(0, weighted.shape[0] - block + 1, step)
    block_power = ((energy[starts + block] - energy[starts]) / block).sum(axis=1)
    with np.errstate(divide="ignore"):
        block_lufs = -0.691 + 10.0 * np.log10(block_power)
    gated = block_power[block_lufs > ABSOLUTE_GATE_LUFS]
    if gated.size == 0:
        return float("-inf")
    relative_gate = -0.691 + 10.0 * math.log10(gated.mean()) + RELATIVE_GATE_LU
    gated = block_power[(block_lufs > ABSOLUTE_GATE_LUFS) & (block_lufs > relative_gate)]
    return -0.691 + 10.0 * math.log10(gated.mean())


def momentary_max(samples, rate):
    """Loudest 400 ms window, the sound padded with silence to one window."""
    block = int(round(BLOCK_SECONDS * rate))
    padded = np.concatenate([samples, np.zeros((max(0, block - samples.shape[0]), samples.shape[1]))])
    weighted = k_weight(padded, rate)
    energy = np.concatenate([np.zeros((1, weighted.shape[1])), np.cumsum(weighted ** 2, axis=0)])
    starts = np.arange(0, weighted.shape[0] - block + 1, max(1, rate // 100))
    power = ((energy[starts + block] - energy[starts]) / block).sum(axis=1)
    return -0.691 + 10.0 * math.log10(power.max())


def _interpolator():
    """Windowed-sinc taps for OVERSAMPLING x interpolation, 24 per phase."""
    half_width = 12 * OVERSAMPLING
    taps = np.arange(-half_width, half_width + 1) / OVERSAMPLING
    return np.sinc(taps) * np.kaiser(taps.size, 8.0)


def peak_envelope(samples):
    """Per frame, the largest magnitude over all channels and over the
    OVERSAMPLING - 1 interpolated points that follow it."""
    taps = _interpolator()
    envelope = np.abs(samples).max(axis=1)
    for channel in samples.T:
        for phase in range(1, OVERSAMPLING):
            between = np.convolve(channel, taps[phase::OVERSAMPLING], mode="same")
            envelope = np.maximum(envelope, np.abs(between))
    return envelope


def true_peak(samples):
    return float(peak_envelope(samples).max())


def sample_peak(samples):
    return float(np.abs(samples).max())


def dc_offset(samples):
    return float(np.abs(samples.mean(axis=0)).max())


def to_db(value):
    return 20.0 * math.log10(value) if value > 0 else float("-inf")


def read_any(path):
    """Read WAV directly; decode anything else (Ogg) through SoX to float."""
    if path.lower().endswith(".wav"):
        return read_wav(path)
    with tempfile.TemporaryDirectory() as scratch:
        decoded = os.path.join(scratch, "decoded.wav")
        subprocess.run(["sox", "-R", path, "-e", "floating-point", "-b", "32", decoded], check=True)
        return read_wav(decoded)


def report(path):
    """Return the printed line and the file's true peak in dBTP."""
    samples, rate = read_any(path)
    lufs = integrated_loudness(samples, rate)
    lufs_text = f"{lufs:.1f} LUFS" if math.isfinite(lufs) else "LUFS n/a (under 400 ms)"
    peak_db = to_db(true_peak(samples))
    line = (f"{os.path.basename(path)}: {samples.shape[0] / rate:.3f} s, {samples.shape[1]} ch, {rate} Hz, "
            f"{lufs_text}, peak {to_db(sample_peak(samples)):.2f} dBFS, true peak {peak_db:.2f} dBTP, "
            f"DC {dc_offset(samples):.1e}")
    return line, peak_db


def main(args):
    max_peak_db = float("inf")
    if args[:1] == ["--max-peak"]:
        max_peak_db = float(args[1])
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    too_loud = []
    for path in args:
        line, peak_db = report(path)
        print(line)
        if peak_db > max_peak_db:
            too_loud.append(path)
    if too_loud:
        sys.exit(f"true peak above {max_peak_db} dBFS: {', '.join(too_loud)}")


if __name__ == "__main__":
    main(sys.argv[1:])
