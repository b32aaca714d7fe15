""""ZQ theme": the intro's own tune, in A minor, 4 channels, 13 patterns.

Speed 6 at 125 BPM makes a row 0.12 s; 16 rows are a 4/4 bar and a pattern of
64 rows holds four bars, one chord per bar. Order 0 is the intro; the song then
loops from order 1, and the last pattern ends on the dominant (E major) with a
drum fill so that the jump back lands on the A minor downbeat.

Channels: 0 drums, 1 bass, 2 arpeggio chords, 3 lead / pad / bell.
"""
from synth import ARP, BASS, BELL, CRASH, HAT, KICK, LEAD, PAD, SNARE, instruments
from xm import KEY_OFF, Pattern, module, note

DRUMS, BASSCH, ARPCH, TOP = 0, 1, 2, 3
ROWS, BAR = 64, 16

# effect numbers
ARPEGGIO, PORTA_UP, PORTA_DOWN, TONE_PORTA, VIBRATO = 0x0, 0x1, 0x2, 0x3, 0x4
VIB_VOLSLIDE, TREMOLO, PANNING, VOLSLIDE, SET_VOL = 0x6, 0x7, 0x8, 0xA, 0xC
EXTENDED, SPEED, PAN_SLIDE, MULTI_RETRIG = 0xE, 0xF, 0x19, 0x1B


def vol(v):
    """Volume-column byte that sets the volume to v (0 ... 64)."""
    return 0x10 + v


def vpan(p):
    """Volume-column byte that sets the panning to p * 16."""
    return 0xC0 + p


# chords: (root name without octave, quality); 'm' minor, 'M' major
AM, F, C, G, EM, DM, E = (("A", "m"), ("F", "M"), ("C", "M"), ("G", "M"),
                          ("E", "m"), ("D", "m"), ("E", "M"))
VERSE = [AM, F, C, G]
CHORUS = [F, G, EM, AM]
TURN = [F, G, EM, E]
BRIDGE = [DM, AM, E, E]
INTRO = [AM, F, C, E]

SEMI = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def root_in(chord, low):
    """Note number of the chord root at or above the note `low` (within an octave)."""
    n = low
    while (n - 1) % 12 != SEMI[chord[0]]:
        n += 1
    return n


def third(chord):
    return 3 if chord[1] == "m" else 4


# --- drums -------------------------------------------------------------------

def hit(p, row, ins, v, eff=None, par=None):
    p.set(row, DRUMS, note=note("C-4"), ins=ins, vol=vol(v))
    if eff is not None:
        p.effect(row, DRUMS, eff, par)


def groove_bar(p, bar, crash=False, busy=False):
    b = bar * BAR
    hit(p, b, CRASH if crash else KICK, 64)
    hit(p, b + 2, HAT, 40)
    hit(p, b + 3, HAT, 18)
    hit(p, b + 4, SNARE, 60)
    hit(p, b + 6, HAT, 40)
    hit(p, b + 7, SNARE, 14, EXTENDED, 0xD3)   # ghost note, pushed back half a row
    hit(p, b + 8, KICK, 60)
    hit(p, b + 10, KICK, 48 if busy else 40)
    hit(p, b + 11, HAT, 22)
    hit(p, b + 12, SNARE, 60)
    hit(p, b + 14, HAT, 40)
    hit(p, b + 15, HAT, 24, EXTENDED, 0x93 if busy else 0xD2)


def fill_bar(p, bar):
    """Half a bar of groove, then a snare roll that rises into the next downbeat."""
    b = bar * BAR
    hit(p, b, KICK, 64)
    hit(p, b + 2, HAT, 36)
    hit(p, b + 4, SNARE, 56)
    hit(p, b + 6, KICK, 56)
    for i, r in enumerate(range(8, 16)):
        hit(p, b + r, SNARE, 30 + 4 * i)
    # the last two rows roll at three ticks with a growing volume
    p.effect(b + 14, DRUMS, MULTI_RETRIG, 0xA3)
    p.effect(b + 15, DRUMS, MULTI_RETRIG, 0xA3)


def floor_bar(p, bar):
    b = bar * BAR
    for r in range(0, 16, 4):
        hit(p, b + r, KICK, 62)
        hit(p, b + r + 2, HAT, 44)
    hit(p, b + 4, KICK, 62)


def sparse_bar(p, bar, kick_on_one=True):
    b = bar * BAR
    if kick_on_one:
        hit(p, b, KICK, 56)
    for r in (4, 8, 12):
        hit(p, b + r, HAT, 26 if r != 8 else 34)
    hit(p, b + 14, HAT, 18, EXTENDED, 0x92)


# --- bass --------------------------------------------------------------------

def bass_drive(p, chords):
    for bar, ch in enumerate(chords):
        r = root_in(ch, note("E-2"))
        b = bar * BAR
        seq = [(0, r, 60), (2, r, 44), (4, r + 12, 52), (6, r, 44),
               (8, r, 56), (10, r + 7, 44), (12, r + 12, 52), (14, r, 44)]
        for row, n, v in seq:
            p.set(b + row, BASSCH, note=n, ins=BASS, vol=vol(v))
        # short off-beat notes for bounce
        for row in (2, 6, 14):
            p.effect(b + row, BASSCH, EXTENDED, 0xC4)


def bass_long(p, chords, start_bar=0):
    for bar, ch in enumerate(chords):
        if bar < start_bar:
            continue
        r = root_in(ch, note("E-2"))
        b = bar * BAR
        p.set(b, BASSCH, note=r, ins=BASS, vol=vol(52))
        p.set(b + 10, BASSCH, note=r + 12, ins=BASS, vol=vol(36))
        p.set(b + 12, BASSCH, note=r, ins=BASS, vol=vol(44))
        p.set(b + 15, BASSCH, note=KEY_OFF)


# --- arpeggios ---------------------------------------------------------------

def arps(p, chords, step=2, base_vol=40, sway=True, from_bar=0, crescendo=0):
    for bar, ch in enumerate(chords):
        if bar < from_bar:
            continue
        r = root_in(ch, note("E-4"))
        par = (third(ch) << 4) | 7
        b = bar * BAR
        v0 = base_vol + crescendo * (bar - from_bar)
        for row in range(BAR):
            if row % step == 0:
                accent = 6 if row % 4 == 0 else 0
                p.set(b + row, ARPCH, note=r + (12 if row in (8, 10) else 0), ins=ARP,
                      vol=vol(min(64, v0 + accent)))
            elif sway and row % 2 == 1:
                # drift the chords across the stereo field, bar by bar
                p.set(b + row, ARPCH, vol=vpan(4 + ((bar + row // 4) % 2) * 7))
            p.effect(b + row, ARPCH, ARPEGGIO, par)


# --- lead --------------------------------------------------------------------

def melody(p, text, ins=LEAD, ch=TOP, octave_shift=0, level=50):
    """Write a melody given as tokens NOTE.ROWS with optional flags.

    NOTE is like E5 or G#5 (octave number last), or r for a rest (key-off).
    Flags after the row count: s = slide into the note (tone portamento),
    v = vibrato from the third row on, f = fade out over the last rows,
    a = accent (full volume).
    """
    row = 0
    for token in text.split():
        name, rest = token.split(".")
        digits = "".join(c for c in rest if c.isdigit())
        flags = rest[len(digits):]
        length = int(digits)
        if name == "r":
            p.set(row, ch, note=KEY_OFF)
        else:
            name = name[0] + ("#" if "#" in name else "-") + name[-1]
            n = note(name) + 12 * octave_shift
            v = 64 if "a" in flags else level
            if "s" in flags:
                p.set(row, ch, note=n, vol=vol(v))
                p.effect(row, ch, TONE_PORTA, 0x0C)
                for k in range(1, min(3, length)):
                    p.effect(row + k, ch, TONE_PORTA, 0)
            else:
                p.set(row, ch, note=n, ins=ins, vol=vol(v))
            if "v" in flags:
                first = row + 3
                for k in range(first, row + length):
                    if "f" in flags and k >= row + length - 3:
                        p.effect(k, ch, VIB_VOLSLIDE, 0x04)
                    else:
                        p.effect(k, ch, VIBRATO, 0x46 if k == first else 0x00)
            elif "f" in flags:
                for k in range(max(row + 1, row + length - 3), row + length):
                    p.effect(k, ch, VOLSLIDE, 0x03)
        row += length
    if row != ROWS:
        raise ValueError("melody spans %d rows, not %d: %s" % (row, ROWS, text))


THEME_A = ("E5.4 C5.2 D5.2 E5.4 A5.4v "
           "G5.4 F5.2 E5.2 C5.8v "
           "E5.4 G5.4 C6.6v B5.2 "
           "D6.4 B5.4 G5.4 A5.2 B5.2")
THEME_A2 = ("E5.4 C5.2 D5.2 E5.4 A5.4v "
            "G5.4 F5.2 E5.2 C5.8v "
            "G5.2 E5.2 C5.4 E5.4 G5.4 "
            "B5.6v A5.2 G5.4 D5.3 r.1")
THEME_B = ("A5.6v C6.2 A5.4s F5.4 "
           "G5.6v B5.2 D6.8va "
           "E6.4 D6.4s B5.4 G5.4 "
           "A5.12vf r.2 C6.1 B5.1")
THEME_B2 = ("A5.6v C6.2 A5.4s F5.4 "
            "G5.6v B5.2 D6.8va "
            "E6.4 D6.4s B5.4 G5.4 "
            "A5.10vf r.6")
BRIDGE_TUNE = ("D5.4 F5.4 A5.8v "
               "C6.6 B5.2 A5.4s E5.4 "
               "G#5.8v B5.4 D6.4 "
               "E6.12vfa r.4")
TURN_TUNE = ("A5.6v C6.2 A5.4s F5.4 "
             "G5.6v B5.2 D6.8v "
             "E6.4 D6.4s B5.4 G5.4 "
             "G#5.8v B5.6vf r.2")
BELL_TUNE = ("E5.2 A5.2 C6.2 E6.4 C6.2 A5.4 "
             "F5.2 A5.2 C6.4 A5.8 "
             "E5.2 G5.2 C6.2 E6.4 D6.2 C6.4 "
             "B4.2 D5.2 G5.4 B5.6 r.2")


def pad_line(p, chords, ch=TOP, level=36, swell=False):
    """Held chord thirds: one long pad note per bar, released before the next."""
    for bar, chord in enumerate(chords):
        b = bar * BAR
        n = root_in(chord, note("F-4")) + third(chord)
        p.set(b, ch, note=n, ins=PAD, vol=vol(12 if swell else level))
        if swell:
            for k in range(1, 10):
                p.effect(b + k, ch, VOLSLIDE, 0x30)
        p.set(b + 15, ch, note=KEY_OFF)


# --- the patterns ------------------------------------------------------------

def p_intro():
    p = Pattern(4)
    p.effect(0, DRUMS, SPEED, 6)
    p.effect(1, DRUMS, SPEED, 125)
    pad_line(p, INTRO, swell=True)
    arps(p, INTRO, step=4, base_vol=16, from_bar=1, crescendo=8, sway=False)
    bass_long(p, INTRO, start_bar=2)
    for bar in (1, 2):
        for r in range(0, 16, 4):
            hit(p, bar * BAR + r + 2, HAT, 14 + 8 * bar + r)
    fill_bar(p, 3)
    return p


def p_groove():
    p = Pattern(4)
    for bar in range(4):
        groove_bar(p, bar, crash=(bar == 0))
    bass_drive(p, VERSE)
    arps(p, VERSE)
    pad_line(p, VERSE, level=30)
    return p


def p_verse(theme, fill=False, crash=False):
    p = Pattern(4)
    for bar in range(4):
        if fill and bar == 3:
            fill_bar(p, bar)
        else:
            groove_bar(p, bar, crash=crash and bar == 0)
    bass_drive(p, VERSE)
    arps(p, VERSE, base_vol=34)
    melody(p, theme)
    return p


def p_chorus(theme, chords=CHORUS, fill=False, crash=True, shift=0):
    p = Pattern(4)
    for bar in range(4):
        if fill and bar == 3:
            fill_bar(p, bar)
        else:
            groove_bar(p, bar, crash=crash and bar == 0, busy=True)
    bass_drive(p, chords)
    arps(p, chords, base_vol=36)
    melody(p, theme, octave_shift=shift)
    return p


def p_break():
    """Breakdown: bells over a tremolo pad, sparse drums, long bass."""
    p = Pattern(4)
    for bar in range(4):
        sparse_bar(p, bar, kick_on_one=bar != 2)
    bass_long(p, VERSE)
    melody(p, BELL_TUNE, ins=BELL, level=48)
    # channel 2 carries the pad here, with tremolo and a slow pan sweep
    for bar, chord in enumerate(VERSE):
        b = bar * BAR
        n = root_in(chord, note("C-4"))
        p.set(b, ARPCH, note=n, ins=PAD, vol=vol(34))
        p.effect(b + 1, ARPCH, TREMOLO, 0x43)
        for k in range(2, 8):
            p.effect(b + k, ARPCH, TREMOLO, 0x00)
        p.effect(b + 8, ARPCH, PAN_SLIDE, 0x10 if bar % 2 == 0 else 0x01)
        for k in range(9, 14):
            p.effect(b + k, ARPCH, PAN_SLIDE, 0x00)
        p.set(b + 15, ARPCH, note=KEY_OFF)
    return p


def p_build():
    """Four on the floor, sixteenth arpeggios, a riser and a roll."""
    p = Pattern(4)
    for bar in range(3):
        floor_bar(p, bar)
    fill_bar(p, 3)
    bass_drive(p, CHORUS)
    # the bass holds its last A and dives an octave into the next section
    for r in range(3 * BAR + 8, ROWS):
        cell = p.rows[r][BASSCH]
        cell.note = cell.ins = cell.vol = cell.eff = cell.par = 0
    p.set(3 * BAR + 8, BASSCH, note=note("A-2"), ins=BASS, vol=vol(60))
    for r in range(3 * BAR + 10, ROWS):
        p.effect(r, BASSCH, PORTA_DOWN, 0x06 if r == 3 * BAR + 10 else 0x00)
    arps(p, CHORUS, step=1, base_vol=26, crescendo=6, sway=False)
    pad_line(p, CHORUS[:3] + [E], level=34)
    # the last bar's pad note climbs a few semitones as the roll builds
    for k in range(3 * BAR + 4, 3 * BAR + 14):
        p.effect(k, TOP, PORTA_UP, 0x01 if k == 3 * BAR + 4 else 0x00)
    return p


def p_bridge():
    p = Pattern(4)
    for bar in range(4):
        if bar == 3:
            fill_bar(p, bar)
        else:
            groove_bar(p, bar, busy=bar == 2)
    bass_drive(p, BRIDGE)
    arps(p, BRIDGE, base_vol=36)
    melody(p, BRIDGE_TUNE)
    return p


def p_turn():
    p = Pattern(4)
    for bar in range(3):
        groove_bar(p, bar, crash=bar == 0, busy=True)
    fill_bar(p, 3)
    bass_drive(p, TURN)
    arps(p, TURN, base_vol=36)
    melody(p, TURN_TUNE)
    return p


ORDER = list(range(13))
RESTART = 1


def patterns():
    return [
        p_intro(),                               # 0  intro, ends on E with a fill
        p_groove(),                              # 1  loop start: groove, pad, no lead
        p_verse(THEME_A),                        # 2  theme A
        p_verse(THEME_A2, fill=True),            # 3  theme A, answer
        p_chorus(THEME_B),                       # 4  chorus
        p_chorus(THEME_B2, fill=True, crash=False),  # 5  chorus, answer
        p_break(),                               # 6  breakdown with bells
        p_build(),                               # 7  build-up
        p_verse(THEME_A, crash=True),            # 8  theme A again after the build
        p_chorus(THEME_B, shift=0),              # 9  chorus
        p_bridge(),                              # 10 bridge, on the dominant
        p_chorus(THEME_B2, crash=True),          # 11 chorus, answer
        p_turn(),                                # 12 turnaround on E, back to 1
    ]


def build():
    return module("ZQ theme", "ZQ content generator", ORDER, RESTART, patterns(),
                  instruments(), tempo=6, bpm=125, channels=4)
