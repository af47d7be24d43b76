#!/usr/bin/env python3
"""Prints each entry of "highscore.dat" that "aufzeichnungen.dat" keeps a recording for, a
line each: the recording in base64, a TAB, and the answer glitzerpost-replay owes it when the
game replays to the entry (ok SCORE UID1 UID2). Run in the game's working directory."""
import base64
import struct
import sys


def entries(data, with_recording):
    at = 4 if with_recording else 0
    while at < len(data):
        score, length = struct.unpack_from("<iB", data, at)
        name = data[at + 5:at + 5 + length]
        at += 5 + length
        timestamp, uid1, uid2, checksum = struct.unpack_from("<iiii", data, at)
        at += 16
        recording = b""
        if with_recording:
            _flags, size = struct.unpack_from("<Bi", data, at)
            recording = data[at + 5:at + 5 + size]
            at += 5 + size + 4
        yield (score, name, timestamp, uid1, uid2, checksum), recording


def main():
    with open("highscore.dat", "rb") as file:
        listed = [key for key, _ in entries(file.read(), False)]
    with open("aufzeichnungen.dat", "rb") as file:
        data = file.read()
    if data[:4] != b"GPA1":
        sys.exit("aufzeichnungen.dat does not start with GPA1")
    kept = 0
    for key, recording in entries(data, True):
        if key not in listed:
            sys.exit(f"a recording for an entry not in the list: {key}")
        print(f"{base64.b64encode(recording).decode()}\tok {key[0]} {key[3]} {key[4]}")
        kept += 1
    if kept != len(listed):
        sys.exit(f"{len(listed)} entries, {kept} recordings")


main()
