#!/usr/bin/python3
"""Guards on a rendered music track, and the figures behind them.

Usage: mixcheck.py [--report] [--restarts] [--bar SECONDS [--loop]] [--sections NAME:BARS,...] FILE.wav|FILE.ogg ...

Guards (exit 1 when one fails):
- folded to mono ((L + R) / 2 on both sides), the track loses at most
  MAX_MONO_LOSS_DB of integrated loudness: a lead or bass whose channels
  cancel would vanish on a phone or a single speaker;
- below LOW_BAND_HZ, left and right carry the same energy within
  MAX_LOW_IMBALANCE_DB: bass and kick sit in the middle;
- integrated loudness MUSIC_LUFS +- 0.5, true peak below -1 dBTP, length
  1.5 to 3 minutes;
- with --loop, the length is a whole number of bars (within a millisecond),
  so a track that restarts keeps the groove;
- with --restarts (the game starts the track again when it ends), at most
  MAX_SEAM_SILENCE_SECONDS of near-silence around the seam: the momentary
  loudness (400 ms, every 10 ms) of the last and first SEAM_REACH_SECONDS
  joined as the restart plays them, more than SEAM_SILENCE_DB below the
  track's median momentary loudness. A last chord that dies away before the
  file ends leaves the menu silent for seconds at every restart.
--report adds the L/R correlation, the share of energy per band and, with
--bar, the loudness of each section (--sections) or of every 8 bars.
"""
import argparse
import math
import sys

import numpy as np

import loudness

MAX_MONO_LOSS_DB = 3.0
LOW_BAND_HZ = 150.0
MAX_LOW_IMBALANCE_DB = 1.0
MUSIC_LUFS = -16.0
MAX_TRUE_PEAK_DB = -1.0
MIN_SECONDS, MAX_SECONDS = 90.0, 180.0
MAX_SEAM_SILENCE_SECONDS = 0.5
SEAM_SILENCE_DB = 20.0
SEAM_REACH_SECONDS = 4.0    # before and after the seam
SEAM_STEP_SECONDS = 0.01
BANDS = ((0, 60), (60, 150), (150, 300), (300, 4000), (4000, 22050))


class Measured:
    """One forward transform of a track serves the band energies, the
    K-weighting of both channels and, since the filter is linear, the
    K-weighting of the mono fold too."""

    def __init__(self, samples, rate):
        self.rate = rate
        self.spectrum, padded = loudness.padded_spectrum(samples, rate)
        self.power = np.abs(self.spectrum) ** 2
        self.freqs = np.fft.rfftfreq(padded, 1.0 / rate)
        self.weighted = loudness.k_weight(samples, rate, (self.spectrum, padded))

    def band(self, low_hz, high_hz):
        """Energy of each channel between two frequencies (rectangular band)."""
        inside = (self.freqs >= low_hz) & (self.freqs < high_hz)
        return self.power[inside].sum(axis=0)

    def lufs(self):
        return loudness.gated_loudness(self.weighted, self.rate)

    def mono_loss_db(self):
        """Loudness lost when (L + R) / 2 plays on both sides."""
        mono = self.weighted.mean(axis=1, keepdims=True)
        return self.lufs() - loudness.gated_loudness(np.concatenate([mono, mono], axis=1), self.rate)

    def low_imbalance_db(self):
        left, right = self.band(0.0, LOW_BAND_HZ)
        return 10.0 * math.log10(left / right)


def correlation(samples):
    left, right = samples[:, 0], samples[:, 1]
    return float((left * right).sum() / math.sqrt((left * left).sum() * (right * right).sum()))


def momentary_levels(weighted, rate):
    """Loudness of the 400 ms window centred on every 10 ms step, of samples
    that are already K-weighted (a window wholly inside them)."""
    block = int(round(loudness.BLOCK_SECONDS * rate))
    step = int(round(SEAM_STEP_SECONDS * rate))
    energy = np.concatenate([np.zeros((1, weighted.shape[1])), np.cumsum(weighted ** 2, axis=0)])
    starts = np.arange(0, weighted.shape[0] - block + 1, step)
    power = ((energy[starts + block] - energy[starts]) / block).sum(axis=1)
    with np.errstate(divide="ignore"):
        return -0.691 + 10.0 * np.log10(power), starts + block // 2


def seam_silence(samples, rate, weighted):
    """(seconds of near-silence around the seam, the track's median
    momentary loudness): the 10 ms steps within SEAM_REACH_SECONDS either
    side of the seam whose window is more than SEAM_SILENCE_DB below the
    median. Counted on both sides at once, because a window astride the seam
    already hears the start and would split one gap into two."""
    levels, _ = momentary_levels(weighted, rate)
    median = float(np.median(levels))
    half_block = int(round(loudness.BLOCK_SECONDS * rate)) // 2
    reach = min(int(round(SEAM_REACH_SECONDS * rate)) + half_block, samples.shape[0] // 2)
    # The end followed by the start, K-weighted as one signal so the filter
    # runs on across the seam as it does when the track restarts.
    joined = np.concatenate([samples[-reach:], samples[:reach]])
    seam_levels, _ = momentary_levels(loudness.k_weight(joined, rate), rate)
    quiet = np.count_nonzero(seam_levels < median - SEAM_SILENCE_DB)
    return quiet * SEAM_STEP_SECONDS, median


def sections_loudness(samples, rate, bar_seconds, sections):
    """[(name, first bar, bars, LUFS)] for consecutive sections from bar 1."""
    result = []
    bar = 0
    for name, count in sections:
        start = int(round(bar * bar_seconds * rate))
        end = min(samples.shape[0], int(round((bar + count) * bar_seconds * rate)))
        if start >= samples.shape[0]:
            break
        result.append((name, bar + 1, count, loudness.integrated_loudness(samples[start:end], rate)))
        bar += count
    return result


def check(path, bar_seconds, loop, restarts, sections, report):
    samples, rate = loudness.read_any(path)
    seconds = samples.shape[0] / rate
    measured = Measured(samples, rate)
    lufs = measured.lufs()
    peak = loudness.to_db(loudness.true_peak(samples))
    mono = measured.mono_loss_db()
    low = measured.low_imbalance_db()
    faults = []
    if mono > MAX_MONO_LOSS_DB:
        faults.append(f"loses {mono:.1f} dB folded to mono (at most {MAX_MONO_LOSS_DB})")
    if abs(low) > MAX_LOW_IMBALANCE_DB:
        faults.append(f"below {LOW_BAND_HZ:.0f} Hz left is {low:+.1f} dB against right (at most +-{MAX_LOW_IMBALANCE_DB})")
    if abs(lufs - MUSIC_LUFS) > 0.5:
        faults.append(f"{lufs:.1f} LUFS, not {MUSIC_LUFS}")
    if peak >= MAX_TRUE_PEAK_DB:
        faults.append(f"true peak {peak:.2f} dBTP, not below {MAX_TRUE_PEAK_DB}")
    if not MIN_SECONDS <= seconds <= MAX_SECONDS:
        faults.append(f"{seconds:.1f} s long, not {MIN_SECONDS:.0f} to {MAX_SECONDS:.0f} s")
    if loop:
        bars = seconds / bar_seconds
        off = abs(bars - round(bars)) * bar_seconds
        if off > 0.001:
            faults.append(f"{bars:.3f} bars long: ends {off * 1000:.0f} ms off a bar line")
    seam_text = ""
    if restarts:
        silence, median = seam_silence(samples, rate, measured.weighted)
        seam_text = f", {silence:.2f} s near-silent around the seam"
        if silence > MAX_SEAM_SILENCE_SECONDS:
            faults.append(f"{silence:.2f} s around the seam more than {SEAM_SILENCE_DB:.0f} dB below its median "
                          f"momentary loudness ({median:.1f} LUFS): at most {MAX_SEAM_SILENCE_SECONDS} s")
    print(f"{path}: {seconds:.3f} s, {lufs:.1f} LUFS, true peak {peak:.2f} dBTP, mono fold -{mono:.2f} dB, "
          f"low band L/R {low:+.2f} dB" + (f", {seconds / bar_seconds:.3f} bars" if bar_seconds else "") + seam_text,
          flush=True)
    if report:
        total = measured.band(0.0, rate).sum()
        shares = ", ".join(f"{lo}-{hi} Hz {10 * math.log10(measured.band(lo, hi).sum() / total):.1f} dB"
                           for lo, hi in BANDS)
        print(f"  L/R correlation {correlation(samples):.2f}; energy share by band: {shares}")
        if bar_seconds:
            if not sections:
                sections = [(f"bars {8 * i + 1}-{8 * i + 8}", 8) for i in range(int(math.ceil(seconds / bar_seconds / 8)))]
            for name, first, count, level in sections_loudness(samples, rate, bar_seconds, sections):
                print(f"  {name:14s} bars {first:3d}-{first + count - 1:3d}: {level:6.1f} LUFS")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--bar", type=float, default=0.0, help="bar length in seconds")
    parser.add_argument("--loop", action="store_true", help="the track must end on a bar line")
    parser.add_argument("--restarts", action="store_true", help="the track starts again when it ends")
    parser.add_argument("--sections", default="", help="NAME:BARS,... from bar 1")
    args = parser.parse_args()
    sections = [(part.split(":")[0], int(part.split(":")[1])) for part in args.sections.split(",") if part]
    failed = False
    for path in args.files:
        for fault in check(path, args.bar, args.loop, args.restarts, sections, args.report):
            print(f"{path}: {fault}", file=sys.stderr)
            failed = True
    if failed:
        sys.exit(1)


if __name__ == "__main__":
    main()
