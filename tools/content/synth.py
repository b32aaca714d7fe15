"""Instrument synthesis: every sample is computed here from sines and seeded noise.

Pitched samples repeat with a period of P samples; played back at
8363 * 2^(relative / 12) Hz for the note C-4, a period of P = 32 * 2^(relative / 12)
sounds as C-4, so P = 64 goes with relative note +12 and P = 128 with +24.
Loops always span whole periods, so they join without a click.
"""
import math

import numpy as np

from xm import Envelope, Instrument

C4_RATE = 8363.0
TWO_PI = 2 * math.pi


def to_8bit(wave, peak=0.97):
    wave = np.asarray(wave, dtype=float)
    top = np.max(np.abs(wave))
    if top > 0:
        wave = wave / top * peak
    return np.clip(np.round(wave * 127.0), -128, 127).astype(int)


def cycle(period, amps, phases=None):
    """One period of sum amps[h-1] * sin(2 pi h t / period)."""
    t = np.arange(period) / float(period)
    out = np.zeros(period)
    for h, a in enumerate(amps, start=1):
        if a:
            ph = phases[h - 1] if phases is not None else 0.0
            out += a * np.sin(TWO_PI * h * t + ph)
    return out


def saw_amps(count, rolloff=1.0):
    return [1.0 / (h ** rolloff) for h in range(1, count + 1)]


def pulse_amps(count, duty):
    return [2.0 * math.sin(math.pi * h * duty) / (math.pi * h) for h in range(1, count + 1)]


def pulse_phases(count):
    return [math.pi / 2] * count  # cosine series for a pulse starting at t = 0


# --- drums -------------------------------------------------------------------

def kick(rate):
    n = int(rate * 0.26)
    t = np.arange(n) / rate
    freq = 48.0 + 120.0 * np.exp(-t / 0.028)
    phase = np.cumsum(TWO_PI * freq / rate)
    body = np.sin(phase) * np.exp(-t / 0.14)
    click = np.exp(-t / 0.0025) * 0.5
    return body + click * np.sin(TWO_PI * 1200 * t)


def snare(rate, rng):
    n = int(rate * 0.24)
    t = np.arange(n) / rate
    tone = (np.sin(TWO_PI * 185 * t) + 0.5 * np.sin(TWO_PI * 330 * t)) * np.exp(-t / 0.045)
    noise = rng.uniform(-1, 1, n)
    noise = noise - 0.6 * np.concatenate(([0.0], noise[:-1]))  # tilt towards the top
    noise *= np.exp(-t / 0.075)
    return 0.8 * tone + noise


def hihat(rate, rng):
    n = int(rate * 0.07)
    t = np.arange(n) / rate
    noise = rng.uniform(-1, 1, n)
    hp = noise - np.concatenate(([0.0], noise[:-1]))  # first difference: a simple high pass
    metal = sum(np.sign(np.sin(TWO_PI * f * t)) for f in (3120, 4230, 5470, 7010)) * 0.15
    return (hp + metal) * np.exp(-t / 0.018)


def crash(rate, rng, loop_len):
    """Kick body under a noise wash; the wash loops and the envelope lets it ring out."""
    head = int(rate * 0.12)
    n = head + loop_len
    t = np.arange(n) / rate
    noise = rng.uniform(-1, 1, n)
    hp = noise - 0.85 * np.concatenate(([0.0], noise[:-1]))
    wash = hp * (0.55 + 0.45 * np.exp(-t / 0.04))
    # make the loop seamless by cross-fading its end into its start
    fade = 256
    w = np.linspace(0, 1, fade)
    wash[n - fade:] = wash[n - fade:] * (1 - w) + wash[head - fade:head] * w
    freq = 50.0 + 100.0 * np.exp(-t / 0.03)
    thump = np.sin(np.cumsum(TWO_PI * freq / rate)) * np.exp(-t / 0.06) * 1.3
    return wash + thump, head


# --- pitched -----------------------------------------------------------------

def bass_wave():
    """Saw that mellows over twenty periods, then loops two dull periods."""
    period, attack = 128, 20
    parts = []
    for i in range(attack + 2):
        bright = max(0.0, 1.0 - i / float(attack))
        amps = [(1.0 / h) * (bright + (1 - bright) / h) for h in range(1, 40)]
        amps[0] *= 1.4
        parts.append(cycle(period, amps))
    return np.concatenate(parts), attack * period, 2 * period


def arp_wave():
    """Band-limited 25 % pulse, two periods looped."""
    period = 64
    one = cycle(period, pulse_amps(20, 0.25), pulse_phases(20))
    one -= one.mean()
    return np.tile(one, 2), 0, 2 * period


def lead_wave():
    """Pulse whose width sweeps 20 ... 50 % once over the 64-period loop."""
    period, count = 64, 64
    parts = []
    for i in range(count):
        duty = 0.35 + 0.15 * math.cos(TWO_PI * i / count)
        one = cycle(period, pulse_amps(14, duty), pulse_phases(14))
        parts.append(one - one.mean())
    wave = np.concatenate(parts)
    # a touch of saw for body
    return wave + 0.35 * np.tile(cycle(period, saw_amps(14)), count), 0, period * count


def pad_wave():
    """Three detuned saws (95, 96 and 97 periods in the loop): a slow chorus."""
    period, count = 64, 96
    length = period * count
    t = np.arange(length) / float(length)
    wave = np.zeros(length)
    for cycles, gain in ((count, 1.0), (count - 1, 0.7), (count + 1, 0.7)):
        for h in range(1, 12):
            wave += gain / (h ** 1.3) * np.sin(TWO_PI * cycles * h * t + h * cycles * 0.37)
    return wave, 0, length


def bell_wave():
    """Struck tone: upper partials die away over 40 periods, the rest rings in a loop."""
    period, attack = 64, 40
    parts = []
    for i in range(attack + 4):
        k = i / float(attack)
        decay = max(0.0, 1.0 - k)
        amps = [1.0, 0.25 * decay, 0.6 * decay ** 2, 0.3 * decay, 0.35 * decay ** 3, 0, 0.2 * decay ** 4]
        parts.append(cycle(period, amps))
    return np.concatenate(parts), attack * period, 4 * period


KICK, SNARE, HAT, CRASH, BASS, ARP, LEAD, PAD, BELL = range(1, 10)


def instruments():
    """The nine instruments, in instrument-number order (1 ... 9)."""
    rng = np.random.RandomState(20240601)
    drum_rate = C4_RATE * 2      # relative note +12
    hat_rate = C4_RATE * 4       # relative note +24
    out = []
    out.append(Instrument("kick", to_8bit(kick(drum_rate)), volume=64, relative=12))
    out.append(Instrument("snare", to_8bit(snare(drum_rate, rng)), volume=56, relative=12,
                          panning=120))
    out.append(Instrument("hihat", to_8bit(hihat(hat_rate, rng), 0.9), volume=40, relative=24,
                          panning=160))
    wave, head = crash(drum_rate, rng, 6144)
    out.append(Instrument(
        "kick+crash", to_8bit(wave), volume=52, relative=12, panning=140,
        loop=(head, len(wave) - head),
        vol_env=Envelope([(0, 64), (8, 44), (40, 22), (90, 8), (140, 0)]),
        fadeout=512))
    wave, start, length = bass_wave()
    out.append(Instrument(
        "bass", to_8bit(wave), volume=56, relative=24, loop=(start, length),
        vol_env=Envelope([(0, 64), (6, 50), (24, 40), (34, 0)], sustain=2),
        fadeout=2048))
    wave, start, length = arp_wave()
    out.append(Instrument(
        "arp", to_8bit(wave, 0.9), volume=36, relative=12, panning=96,
        loop=(start, length),
        vol_env=Envelope([(0, 64), (4, 40), (14, 30), (24, 0)], sustain=2),
        fadeout=1536))
    wave, start, length = lead_wave()
    out.append(Instrument(
        "lead", to_8bit(wave), volume=44, relative=12, panning=136,
        loop=(start, length),
        vol_env=Envelope([(0, 0), (2, 64), (10, 50), (22, 46), (50, 0)], sustain=3),
        fadeout=768, vibrato=(0, 20, 3, 10)))
    wave, start, length = pad_wave()
    out.append(Instrument(
        "pad", to_8bit(wave), volume=40, relative=12, panning=112,
        loop=(start, length),
        vol_env=Envelope([(0, 0), (24, 56), (48, 48), (100, 0)], sustain=2),
        pan_env=Envelope([(0, 24), (96, 40), (192, 24)], loop=(0, 2)),
        fadeout=384))
    wave, start, length = bell_wave()
    out.append(Instrument(
        "bell", to_8bit(wave), volume=44, relative=12, panning=168,
        loop=(start, length),
        vol_env=Envelope([(0, 64), (6, 44), (40, 20), (120, 6), (200, 0)]),
        fadeout=1024))
    return out
