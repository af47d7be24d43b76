#!/usr/bin/env python3
"""A stand-in for glitzerpost-replay in the server's tests: it speaks the worker's protocol
(a recording in base64 per line in, one answer line out), but a "recording" is a word telling
it what to answer, so a test can play every way a worker can behave:

    score S U1 U2     ok S U1 U2
    refuse WORDS      refused WORDS
    hang              never answers
    die               ends without an answer
    nonsense          a line that is no answer
"""
import base64
import binascii
import sys
import time

for line in sys.stdin:
    try:
        words = base64.b64decode(line.strip(), validate=True).decode("ascii").split()
    except (binascii.Error, UnicodeDecodeError):
        words = []
    if len(words) == 4 and words[0] == "score":
        answer = "ok " + " ".join(words[1:])
    elif words[:1] == ["refuse"] and len(words) > 1:
        answer = "refused " + " ".join(words[1:])
    elif words == ["hang"]:
        time.sleep(3600)
        continue
    elif words == ["die"]:
        sys.exit(3)
    elif words == ["nonsense"]:
        answer = "Frohe Weihnachten!"
    else:
        answer = "refused bad format"
    sys.stdout.write(answer + "\n")
    sys.stdout.flush()
