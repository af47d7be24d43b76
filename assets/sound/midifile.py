"""Reading and writing the Standard MIDI Files that abc2midi makes.

Only what the sound pipeline needs: notes with their times in seconds,
controller and program changes per track, the tempo map, and writing a
file back after a track's events were changed (humanising) or left out
(rendering one voice alone).
"""
import struct


class Event:
    """One event of a track: tick (absolute), status byte and data bytes.
    Meta events have status 0xFF and keep their type in meta_type."""

    def __init__(self, tick, status, data, meta_type=None):
        self.tick = tick
        self.status = status
        self.data = data
        self.meta_type = meta_type

    @property
    def kind(self):
        return self.status & 0xF0 if self.status < 0xF0 else self.status

    @property
    def channel(self):
        return self.status & 0x0F


class MidiFile:
    def __init__(self, division, tracks, fmt=1):
        self.format = fmt
        self.division = division
        self.tracks = tracks  # list of lists of Event, in order

    def track_name(self, index):
        for event in self.tracks[index]:
            if event.status == 0xFF and event.meta_type == 0x03:
                return event.data.decode("latin-1")
        return ""

    def tempo_map(self):
        """[(tick, microseconds per quarter)] sorted, from every track."""
        changes = [(e.tick, int.from_bytes(e.data, "big"))
                   for track in self.tracks for e in track
                   if e.status == 0xFF and e.meta_type == 0x51]
        changes.sort(key=lambda change: change[0])
        if not changes or changes[0][0] != 0:
            changes.insert(0, (0, 500000))
        return changes

    def seconds(self, tick):
        return self.seconds_function()(tick)

    def seconds_function(self):
        tempo = self.tempo_map()
        starts = []
        elapsed = 0.0
        for i, (at, micros) in enumerate(tempo):
            if i:
                previous_at, previous_micros = tempo[i - 1]
                elapsed += (at - previous_at) * previous_micros / 1e6 / self.division
            starts.append((at, elapsed, micros))

        def convert(tick):
            at, base, micros = starts[0]
            for candidate in starts:
                if candidate[0] <= tick:
                    at, base, micros = candidate
            return base + (tick - at) * micros / 1e6 / self.division
        return convert

    def notes(self):
        """Every note as a dict: track, channel, pitch, velocity, start/end
        ticks and seconds. A note-on with velocity 0 ends a note."""
        to_seconds = self.seconds_function()
        result = []
        for index, track in enumerate(self.tracks):
            sounding = {}
            for event in track:
                kind = event.kind
                if kind == 0x90 and event.data[1] > 0:
                    sounding.setdefault((event.channel, event.data[0]), []).append(
                        (event.tick, event.data[1]))
                elif kind == 0x80 or (kind == 0x90 and event.data[1] == 0):
                    started = sounding.get((event.channel, event.data[0]))
                    if started:
                        tick, velocity = started.pop(0)
                        result.append({
                            "track": index, "channel": event.channel, "pitch": event.data[0],
                            "velocity": velocity, "start_tick": tick, "end_tick": event.tick,
                            "start": to_seconds(tick), "end": to_seconds(event.tick)})
        result.sort(key=lambda note: (note["start_tick"], note["track"], note["pitch"]))
        return result

    def channel_settings(self):
        """Per track, the controller and program changes it sends:
        [(track, channel, ('cc', number) or ('program',), value, tick)]."""
        settings = []
        for index, track in enumerate(self.tracks):
            for event in track:
                if event.kind == 0xB0:
                    settings.append((index, event.channel, ("cc", event.data[0]), event.data[1], event.tick))
                elif event.kind == 0xC0:
                    settings.append((index, event.channel, ("program",), event.data[0], event.tick))
        return settings

    def end_tick(self):
        return max((track[-1].tick for track in self.tracks if track), default=0)


def _read_varlen(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def _data_length(status):
    kind = status & 0xF0
    return 1 if kind in (0xC0, 0xD0) else 2


def read(path):
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:4] != b"MThd":
        raise ValueError(f"{path}: not a MIDI file")
    header_length = struct.unpack_from(">I", data, 4)[0]
    fmt, count, division = struct.unpack_from(">HHH", data, 8)
    if division & 0x8000:
        raise ValueError(f"{path}: SMPTE time division is not supported")
    pos = 8 + header_length
    tracks = []
    for _ in range(count):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError(f"{path}: track chunk expected at {pos}")
        length = struct.unpack_from(">I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + length]
        pos += 8 + length
        events = []
        tick = 0
        at = 0
        running = None
        while at < len(body):
            delta, at = _read_varlen(body, at)
            tick += delta
            status = body[at]
            if status & 0x80:
                at += 1
            else:
                status = running  # running status: the byte is data
            if status == 0xFF:
                meta_type = body[at]
                size, at = _read_varlen(body, at + 1)
                events.append(Event(tick, status, body[at:at + size], meta_type))
                at += size
            elif status in (0xF0, 0xF7):
                size, at = _read_varlen(body, at)
                events.append(Event(tick, status, body[at:at + size]))
                at += size
            else:
                running = status
                size = _data_length(status)
                events.append(Event(tick, status, bytes(body[at:at + size])))
                at += size
        tracks.append(events)
    return MidiFile(division, tracks, fmt)


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def write(midi, path):
    chunks = [b"MThd" + struct.pack(">IHHH", 6, midi.format, len(midi.tracks), midi.division)]
    for track in midi.tracks:
        # A stable sort keeps the order of events at the same tick, so a
        # note that ends where the next one starts still ends first.
        ordered = sorted(track, key=lambda event: event.tick)
        body = bytearray()
        tick = 0
        for event in ordered:
            body += _varlen(event.tick - tick)
            tick = event.tick
            if event.status == 0xFF:
                body += bytes([0xFF, event.meta_type]) + _varlen(len(event.data)) + event.data
            elif event.status in (0xF0, 0xF7):
                body += bytes([event.status]) + _varlen(len(event.data)) + event.data
            else:
                body += bytes([event.status]) + event.data
        chunks.append(b"MTrk" + struct.pack(">I", len(body)) + bytes(body))
    with open(path, "wb") as handle:
        handle.write(b"".join(chunks))
