"""Checks that a recording of what a program played is the music it should be.

    audio_match.py REFERENCE.wav RECORDING.raw [--settle SECONDS] [--gaps]

REFERENCE is the offline render of the module (introtool render-audio: 48 kHz
16-bit stereo WAV); RECORDING is raw 48 kHz 16-bit little-endian stereo, as
recorded from the sound server's monitor of the sink the program played to.
The recording may start early (silence before the music) and may begin and
end anywhere in the song: the sound server drops what a stream plays before
its monitor takes data.

The recording, summed over both channels, is followed window by window
(20 ms) from the first frame louder than kStartLevel, and judged from
SECONDS after it (0 by default; time for the program's start-up to settle). Each window is
matched against the reference at the offset of the window before; where it
does not match there, it is looked for near that offset, so that a stall of
the device (the music resumes later, with silence or old samples between)
shows as a jump of the offset, or as windows that match nowhere. Checks:
  - the music starts, and at least kMinMusic of it is judged;
  - the recording, each window at its offset, correlates with the reference
    above kMinCorrelation;
  - no 20 ms window judged is silent;
  - with --gaps: no jump and no run of unmatched windows exceeds
    kMaxGapFrames (one 4,096-byte block of the device: 1,024 frames).

Prints one line of figures; exit code 0 when every check passes, 1 otherwise.
"""
import sys

import numpy as np

kRate = 48000
kWindow = kRate // 50            # 20 ms in frames
kStartLevel = 256                # |left + right| above this: the music has started
kSilentLevel = 16                # a window whose peak stays below this is silent
kMinCorrelation = 0.95
kMaxGapFrames = 1024             # one 4,096-byte block
kWindowMatch = 0.9               # normalized correlation of a matched window
kSearch = kRate // 2             # offset search range around the last offset, frames
kMinMusic = 2 * kRate            # at least this much music recorded


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], int.from_bytes(data[at + 4:at + 8], "little")
        if tag == b"data":
            return np.frombuffer(data[at + 8:at + 8 + size], dtype="<i2")
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


def mono(samples):
    frames = samples[: len(samples) // 2 * 2].reshape(-1, 2).astype(np.float64)
    return frames[:, 0] + frames[:, 1]


def matches(segment, reference):
    """Normalized correlation of `segment` with `reference` at every offset."""
    n = len(segment) + len(reference)
    size = 1 << (n - 1).bit_length()
    spectrum = np.fft.rfft(reference, size) * np.conj(np.fft.rfft(segment, size))
    products = np.fft.irfft(spectrum, size)[: len(reference) - len(segment) + 1]
    energy = np.concatenate(([0.0], np.cumsum(reference * reference)))
    norms = np.sqrt(np.maximum(energy[len(segment):] - energy[: -len(segment)], 1e-9) * (segment * segment).sum())
    return products / norms


def nearest_match(segment, reference, target):
    """The offset in `reference` nearest to `target` where `segment` matches
    at least kWindowMatch, or None."""
    good = np.flatnonzero(matches(segment, reference) >= kWindowMatch)
    return None if len(good) == 0 else int(good[np.argmin(np.abs(good - target))])


def correlation(a, b):
    a = a - a.mean()
    b = b - b.mean()
    denominator = np.sqrt((a * a).sum() * (b * b).sum())
    return float((a * b).sum() / denominator) if denominator > 0 else 0.0


def main():
    args = sys.argv[1:]
    gaps = "--gaps" in args
    settle = 0.0
    if "--settle" in args:
        settle = float(args[args.index("--settle") + 1])
        del args[args.index("--settle"):args.index("--settle") + 2]
    args = [a for a in args if a != "--gaps"]
    if len(args) != 2:
        sys.exit(__doc__)
    reference = mono(read_wav(args[0]))
    recording = mono(np.fromfile(args[1], dtype="<i2"))

    loud = np.flatnonzero(np.abs(recording) > kStartLevel)
    if len(loud) == 0:
        print(f"recorded {len(recording) / kRate:.2f} s: silent throughout")
        return 1
    start = int(loud[0]) + int(settle * kRate)
    # Where the first half second of music that is in the reference at all
    # fits best (the song may have played for a while before the monitor
    # took data). What comes before it counts as unmatched.
    skipped = 0
    while True:
        head = recording[start + skipped:start + skipped + kRate // 2]
        if len(head) < kRate // 2:
            print(f"music from {start / kRate:.3f} s: no half second of it is in the reference")
            return 1
        fit = matches(head, reference)
        first = int(np.argmax(fit))
        if fit[first] >= kWindowMatch:
            break
        skipped += kWindow
    offset = first - (start + skipped)   # reference index - recording index

    failures = []
    matched_rec, matched_ref = [], []
    silent = 0
    first_silent = None
    worst_jump = 0
    worst_run = run = skipped
    stall = None   # the offset before the current stall
    end = start
    for at in range(start + skipped, len(recording) - kWindow + 1, kWindow):
        if at + offset + kWindow > len(reference):
            break
        piece = recording[at:at + kWindow]
        end = at + kWindow
        if np.abs(piece).max() < kSilentLevel:
            silent += 1
            first_silent = first_silent if first_silent is not None else at
        there = reference[at + offset:at + offset + kWindow]
        if correlation(piece, there) < kWindowMatch:
            stall = offset if stall is None else stall
            low = max(0, at + offset - kSearch)
            high = min(len(reference), at + offset + kSearch + kWindow)
            found = nearest_match(piece, reference[low:high], at + offset - low) if np.abs(piece).max() >= kSilentLevel else None
            if found is None:
                run += kWindow
                worst_run = max(worst_run, run)
            else:
                offset = low + found - at
                worst_jump = max(worst_jump, abs(offset - stall))
                run = 0
            there = reference[at + offset:at + offset + kWindow]
        else:
            stall = None
            run = 0
        if len(there) == kWindow:
            matched_rec.append(piece)
            matched_ref.append(there)
    usable = end - start
    overall = correlation(np.concatenate(matched_rec), np.concatenate(matched_ref)) if matched_rec else 0.0

    if usable < kMinMusic:
        failures.append(f"only {usable / kRate:.2f} s of music recorded")
    if overall < kMinCorrelation:
        failures.append(f"correlation {overall:.3f} below {kMinCorrelation}")
    if silent:
        failures.append(f"{silent} silent 20 ms windows, the first at {first_silent / kRate:.2f} s")
    if gaps and worst_jump > kMaxGapFrames:
        failures.append(f"the music jumps by {worst_jump} frames")
    if gaps and worst_run > kMaxGapFrames:
        failures.append(f"{worst_run} frames match nothing in the music")
    print(f"judged from {start / kRate:.3f} s for {usable / kRate:.2f} s (song at {first / kRate:.2f} s), "
          f"correlation {overall:.4f}, silent windows {silent}, largest jump {worst_jump} frames, "
          f"longest unmatched {worst_run} frames")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
