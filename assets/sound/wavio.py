"""Minimal WAV reading and writing for the sound pipeline.

Reads the two kinds the pipeline meets: 32-bit float (FluidSynth's and SoX's
output as asked for) and 16-bit PCM (the finished effects); writes 16-bit PCM
without dithering so the output is byte-for-byte reproducible.
"""
import struct

import numpy as np

FORMAT_PCM = 1
FORMAT_FLOAT = 3
FORMAT_EXTENSIBLE = 0xFFFE


def read_wav(path):
    """Return (samples as float64 array of shape (frames, channels), rate)."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF/WAVE file")
    fmt = None
    payload = None
    pos = 12
    while pos + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, pos)
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt ":
            fmt = body
        elif chunk_id == b"data":
            payload = body
        pos += 8 + size + (size & 1)
    if fmt is None or payload is None:
        raise ValueError(f"{path}: missing fmt or data chunk")
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == FORMAT_EXTENSIBLE:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    if tag == FORMAT_FLOAT and bits == 32:
        samples = np.frombuffer(payload, dtype="<f4").astype(np.float64)
    elif tag == FORMAT_PCM and bits == 16:
        samples = np.frombuffer(payload, dtype="<i2") / 32768.0
    else:
        raise ValueError(f"{path}: unsupported WAV format {tag}/{bits} bit")
    frames = len(samples) // channels
    return samples[:frames * channels].reshape(frames, channels), rate


def write_wav16(path, samples, rate):
    """Write float samples (frames, channels) in [-1, 1] as 16-bit PCM."""
    channels = samples.shape[1]
    ints = np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2")
    payload = ints.tobytes()
    header = struct.pack(
        "<4sI4s4sIHHIIHH4sI",
        b"RIFF", 36 + len(payload), b"WAVE",
        b"fmt ", 16, FORMAT_PCM, channels, rate, rate * channels * 2, channels * 2, 16,
        b"data", len(payload))
    with open(path, "wb") as handle:
        handle.write(header + payload)
