"""Writer for XM (Extended Module) files: header, packed patterns, instruments.

Only what the intro needs: every instrument carries exactly one 8-bit sample,
stored as deltas as the format requires.
"""
import struct

HEADER_SIZE = 276          # counted from offset 60, through the order table
INSTRUMENT_HEADER = 263    # 241 bytes of fields + 22 reserved
SAMPLE_HEADER = 40

KEY_OFF = 97

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C-4' / 'C#4' / 'Db4' -> XM note number (C-0 = 1, so C-4 = 49)."""
    letter, accidental, octave = name[0], name[1], int(name[2:])
    n = NOTE_NAMES[letter.upper()] + {"-": 0, "#": 1, "b": -1}[accidental]
    value = octave * 12 + n + 1
    if not 1 <= value <= 96:
        raise ValueError("note %s out of range" % name)
    return value


class Cell:
    __slots__ = ("note", "ins", "vol", "eff", "par")

    def __init__(self):
        self.note = self.ins = self.vol = self.eff = self.par = 0

    def pack(self):
        fields = (self.note, self.ins, self.vol, self.eff, self.par)
        if all(fields):
            return bytes(fields)
        mask = 0x80
        out = bytearray()
        for bit, value in enumerate(fields):
            if value:
                mask |= 1 << bit
                out.append(value)
        return bytes([mask]) + bytes(out)


class Pattern:
    def __init__(self, channels, rows=64):
        self.channels = channels
        self.rows = [[Cell() for _ in range(channels)] for _ in range(rows)]

    def set(self, row, ch, note=None, ins=None, vol=None, eff=None, par=None):
        """Set the given fields of a cell; fields left as None stay as they are."""
        cell = self.rows[row][ch]
        for field, value in (("note", note), ("ins", ins), ("vol", vol),
                             ("eff", eff), ("par", par)):
            if value is not None:
                if not 0 <= value <= 255:
                    raise ValueError("%s %d out of range" % (field, value))
                setattr(cell, field, value)
        return cell

    def effect(self, row, ch, eff, par):
        cell = self.rows[row][ch]
        if (cell.eff or cell.par) and (cell.eff, cell.par) != (eff, par):
            raise ValueError("row %d channel %d already has effect %X%02X"
                             % (row, ch, cell.eff, cell.par))
        cell.eff, cell.par = eff, par

    def pack(self):
        data = b"".join(cell.pack() for row in self.rows for cell in row)
        return struct.pack("<IBHH", 9, 0, len(self.rows), len(data)) + data


class Envelope:
    def __init__(self, points=(), sustain=None, loop=None):
        if len(points) > 12:
            raise ValueError("at most 12 envelope points")
        self.points = list(points)
        self.sustain = sustain
        self.loop = loop

    def type_bits(self):
        if len(self.points) < 2:
            return 0
        bits = 1
        if self.sustain is not None:
            bits |= 2
        if self.loop is not None:
            bits |= 4
        return bits

    def table(self):
        raw = b"".join(struct.pack("<HH", x, y) for x, y in self.points)
        return raw + bytes(48 - len(raw))


class Instrument:
    def __init__(self, name, data, volume=64, panning=128, relative=0, finetune=0,
                 loop=None, vol_env=None, pan_env=None, fadeout=0,
                 vibrato=(0, 0, 0, 0)):
        """`data`: signed 8-bit sample values (-128 ... 127); `loop`: (start, length)."""
        self.name = name
        self.data = [int(v) for v in data]
        if any(not -128 <= v <= 127 for v in self.data):
            raise ValueError("sample values must be signed 8-bit")
        self.volume, self.panning = volume, panning
        self.relative, self.finetune = relative, finetune
        self.loop = loop
        self.vol_env = vol_env or Envelope()
        self.pan_env = pan_env or Envelope()
        self.fadeout = fadeout
        self.vibrato = vibrato

    def pack(self):
        ve, pe = self.vol_env, self.pan_env
        head = struct.pack("<I22sBHI", INSTRUMENT_HEADER, _text(self.name, 22), 0, 1,
                           SAMPLE_HEADER)
        body = bytes(96)  # every note plays sample 0
        body += ve.table() + pe.table()
        body += bytes([len(ve.points), len(pe.points),
                       ve.sustain or 0, (ve.loop or (0, 0))[0], (ve.loop or (0, 0))[1],
                       pe.sustain or 0, (pe.loop or (0, 0))[0], (pe.loop or (0, 0))[1],
                       ve.type_bits(), pe.type_bits()])
        body += bytes(self.vibrato)
        body += struct.pack("<H", self.fadeout) + bytes(22)
        inst = head + body
        assert len(inst) == INSTRUMENT_HEADER
        start, length = self.loop if self.loop else (0, 0)
        kind = 1 if self.loop else 0
        sample = struct.pack("<IIIBbBBbB22s", len(self.data), start, length, self.volume,
                             self.finetune, kind, self.panning, self.relative, 0,
                             _text(self.name, 22))
        assert len(sample) == SAMPLE_HEADER
        deltas = bytearray()
        prev = 0
        for v in self.data:
            deltas.append((v - prev) & 0xFF)
            prev = v
        return inst + sample + bytes(deltas)


def _text(s, size):
    raw = s.encode("ascii")[:size]
    return raw + bytes(size - len(raw))


def module(name, tracker, orders, restart, patterns, instruments, tempo, bpm,
           channels, linear=True):
    if not 1 <= len(orders) <= 256:
        raise ValueError("song length must be 1 ... 256")
    head = b"Extended Module: " + _text(name, 20) + b"\x1a" + _text(tracker, 20)
    head += struct.pack("<HIHHHHHHHH", 0x0104, HEADER_SIZE, len(orders), restart, channels,
                        len(patterns), len(instruments), 1 if linear else 0, tempo, bpm)
    head += bytes(orders) + bytes(256 - len(orders))
    assert len(head) == 60 + HEADER_SIZE
    out = bytearray(head)
    for p in patterns:
        if p.channels != channels:
            raise ValueError("pattern channel count differs from the module's")
        out += p.pack()
    for ins in instruments:
        out += ins.pack()
    return bytes(out)
