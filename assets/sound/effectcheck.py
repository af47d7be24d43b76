#!/usr/bin/python3
"""Guards on the three effects, alone and played over the music.

Usage: effectcheck.py [--report] MUSIC.ogg ... -- EFFECT.wav ...

Alone, every effect
- is about EFFECT_LUFS loud (+- 1.5 LU) as a meter shows it played once in
  silence: the loudest 400 ms (momentary) K-weighted window;
- peaks at most EFFECT_MAX_PEAK_DB (true peak);
- has at least MIN_MID_SHARE of its energy between 300 and 4000 Hz, where
  a phone or laptop speaker still plays it.
Over each music track at volume 1 (the mixer adds effect and music at full
scale), started at PLAYS moments drawn with a fixed seed, fewer than
MAX_OVER_SHARE of the plays push the sum past 0 dBFS and none by more than
MAX_OVER_DB.
--report adds the figures behind the guards, the loudness heard through a
small speaker (300-4000 Hz only) against the music's, the crest factor,
the spectral centroid and the same mix at the start volume 0.8.
"""
import math
import sys

import numpy as np

import loudness

EFFECT_LUFS = -20.0
EFFECT_LUFS_TOLERANCE = 1.5
EFFECT_MAX_PEAK_DB = -6.0
MID_BAND_HZ = (300.0, 4000.0)
MIN_MID_SHARE = 0.5
PLAYS = 1000
SEED = 11
MAX_OVER_SHARE = 0.01
MAX_OVER_DB = 1.0
START_VOLUME = 0.8


def band_limited(samples, rate, low_hz, high_hz):
    spectrum, padded = loudness.padded_spectrum(samples, rate)
    freqs = np.fft.rfftfreq(padded, 1.0 / rate)
    spectrum[(freqs < low_hz) | (freqs >= high_hz)] = 0
    return np.fft.irfft(spectrum, n=padded, axis=0)[:samples.shape[0]]


def band_share(samples, rate, low_hz, high_hz):
    power = np.abs(np.fft.rfft(samples[:, 0])) ** 2
    freqs = np.fft.rfftfreq(samples.shape[0], 1.0 / rate)
    return float(power[(freqs >= low_hz) & (freqs < high_hz)].sum() / power.sum())


def centroid(samples, rate):
    power = np.abs(np.fft.rfft(samples[:, 0])) ** 2
    freqs = np.fft.rfftfreq(samples.shape[0], 1.0 / rate)
    return float((power * freqs).sum() / power.sum())


def overs(music, effect, volume):
    """Plays at PLAYS seeded moments: (count whose sum passes full scale,
    largest sum in dBFS). The mono effect sounds on both sides."""
    generator = np.random.default_rng(SEED)
    starts = generator.integers(0, music.shape[0] - effect.shape[0], PLAYS)
    count = 0
    loudest = 0.0
    for start in starts:
        total = np.abs(volume * (music[start:start + effect.shape[0]] + effect)).max()
        loudest = max(loudest, total)
        count += total > 1.0
    return count, loudness.to_db(loudest)


def main(argv):
    report = "--report" in argv
    argv = [arg for arg in argv if arg != "--report"]
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    tracks = [(path, *loudness.read_any(path)) for path in argv[:split]]
    faults = []
    for path in argv[split + 1:]:
        effect, rate = loudness.read_any(path)
        level = loudness.momentary_max(effect, rate)
        peak = loudness.to_db(loudness.true_peak(effect))
        mid = band_share(effect, rate, *MID_BAND_HZ)
        print(f"{path}: {effect.shape[0] / rate * 1000:.0f} ms, momentary max {level:.1f} LUFS, "
              f"true peak {peak:.1f} dBTP, {100 * mid:.0f} % of its energy at 300-4000 Hz", flush=True)
        if abs(level - EFFECT_LUFS) > EFFECT_LUFS_TOLERANCE:
            faults.append(f"{path}: {level:.1f} LUFS momentary, not {EFFECT_LUFS} +- {EFFECT_LUFS_TOLERANCE}")
        if peak > EFFECT_MAX_PEAK_DB:
            faults.append(f"{path}: true peak {peak:.1f} dBTP above {EFFECT_MAX_PEAK_DB}")
        if mid < MIN_MID_SHARE:
            faults.append(f"{path}: only {100 * mid:.0f} % of its energy between 300 and 4000 Hz")
        if report:
            rms = math.sqrt((effect ** 2).mean())
            small = loudness.momentary_max(band_limited(effect, rate, *MID_BAND_HZ), rate)
            print(f"  crest factor {loudness.to_db(loudness.sample_peak(effect) / rms):.1f} dB, "
                  f"centroid {centroid(effect, rate):.0f} Hz, {100 * band_share(effect, rate, 0, 200):.0f} % below 200 Hz, "
                  f"{100 * band_share(effect, rate, 4000, rate):.0f} % above 4 kHz; through a small speaker "
                  f"(300-4000 Hz) {small:.1f} LUFS momentary")
        stereo = np.repeat(effect, 2, axis=1) if effect.shape[1] == 1 else effect
        for track_path, music, music_rate in tracks:
            count, loudest = overs(music, stereo, 1.0)
            print(f"  over {track_path.split('/')[-1]} at volume 1: {count} of {PLAYS} plays over 0 dBFS, "
                  f"loudest sum {loudest:+.2f} dBFS", flush=True)
            if count >= MAX_OVER_SHARE * PLAYS or loudest > MAX_OVER_DB:
                faults.append(f"{path} over {track_path}: {count} of {PLAYS} plays over 0 dBFS, up to {loudest:+.2f} dBFS")
            if report:
                count, loudest = overs(music, stereo, START_VOLUME)
                small_music = loudness.integrated_loudness(band_limited(music, music_rate, *MID_BAND_HZ), music_rate)
                print(f"    at volume {START_VOLUME}: {count} of {PLAYS} over, loudest {loudest:+.2f} dBFS; "
                      f"small speaker: effect {small - small_music:+.1f} LU against this music")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)


if __name__ == "__main__":
    main(sys.argv[1:])
