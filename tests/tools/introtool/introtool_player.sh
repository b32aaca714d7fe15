#!/usr/bin/env bash
# introtool render-audio and play on the shipped module: WAV length and
# sound, the row timeline, standard output and /dev/null, and the refusals.
source "$(dirname "$0")/../e2e/lib.sh"
T="$INTROTOOL"
MODULE="$(dirname "$0")/../../assets/music.xm"

# Peak of a 16-bit stereo WAV's samples.
peak() { python3 -c "import sys,array; a=array.array('h', open(sys.argv[1],'rb').read()[44:]); print(max(map(abs,a)) if a else 0)" "$1"; }

"$T" render-audio "$MODULE" -o "$WORK/two.wav" --seconds 2 --rows "$WORK/rows.tsv" || fail "render-audio failed"
[[ $(stat -c %s "$WORK/two.wav") == $((44 + 96000 * 4)) ]] || fail "two.wav has the wrong length"
(( $(peak "$WORK/two.wav") > 1000 )) || fail "two.wav is silent"
[[ $(head -n1 "$WORK/rows.tsv") == $'frame\torder\tpattern\trow' ]] || fail "rows.tsv header"
[[ $(sed -n 2p "$WORK/rows.tsv") == $'0\t0\t0\t0' ]] || fail "rows.tsv first row"
# Speed 6 at BPM 125: a row every 5,760 frames, 17 of them in 2 s.
[[ $(sed -n 3p "$WORK/rows.tsv" | cut -f1) == 5760 ]] || fail "second row start"
[[ $(($(wc -l <"$WORK/rows.tsv") - 1)) == 17 ]] || fail "rows.tsv has the wrong number of rows"

# The whole song without looping ends by itself, right after its last row
# (the order list's end goes back to the restart position); standard output
# and /dev/null.
"$T" render-audio "$MODULE" -o "$WORK/song.wav" --no-loop --rows "$WORK/song.tsv" || fail "no-loop render failed"
(( $(stat -c %s "$WORK/song.wav") > 48000 * 4 * 60 )) || fail "the song is too short"
last=$(tail -n1 "$WORK/song.tsv")
[[ $(cut -f4 <<<"$last") == 63 ]] || fail "the last row heard is not the pattern's last: $last"
[[ $(stat -c %s "$WORK/song.wav") == $((44 + ($(cut -f1 <<<"$last") + 5760) * 4)) ]] ||
    fail "the no-loop render does not end with its last row"
"$T" render-audio "$MODULE" -o - --seconds 1 >"$WORK/stdout.wav" || fail "render to stdout failed"
[[ $(stat -c %s "$WORK/stdout.wav") == $((44 + 48000 * 4)) ]] || fail "stdout.wav has the wrong length"
cmp <(tail -c +45 "$WORK/stdout.wav") <(tail -c +45 "$WORK/song.wav" | head -c $((48000 * 4))) ||
    fail "standard output differs from the file"
"$T" render-audio "$MODULE" -o /dev/null --seconds 3 || fail "render to /dev/null failed"

# A song that jumps back (B00 on row 1 of its second order) ends there; a
# pattern loop (E60, E61) that goes back within its pattern does not end it.
# One channel, no instruments, speed 6 at BPM 125: 5,760 frames a row.
tiny_xm() {   # tiny_xm FILE "pattern 0 cells" "pattern 1 cells": cells as row:effect:parameter
    python3 - "$@" <<'PY'
import struct, sys
def pattern(cells_text):
    cells = [bytes(5)] * 4
    for item in filter(None, cells_text.split()):
        row, effect, parameter = (int(x, 16) for x in item.split(':'))
        cells[row] = bytes([0, 0, 0, effect, parameter])
    data = b''.join(cells)
    return struct.pack('<IBHH', 9, 0, 4, len(data)) + data
head = b'Extended Module: ' + b'tiny'.ljust(20, b'\0') + b'\x1a' + b'sh'.ljust(20, b'\0') + struct.pack('<H', 0x0104)
head += struct.pack('<IHHHHHHHH', 276, 2, 0, 1, 2, 0, 1, 6, 125) + bytes([0, 1]).ljust(256, b'\0')
open(sys.argv[1], 'wb').write(head + pattern(sys.argv[2]) + pattern(sys.argv[3]))
PY
}
tiny_xm "$WORK/back.xm" "" "1:b:0"
"$T" render-audio "$WORK/back.xm" -o "$WORK/back.wav" --no-loop || fail "no-loop render of a jump back failed"
[[ $(stat -c %s "$WORK/back.wav") == $((44 + 6 * 5760 * 4)) ]] || fail "a jump back does not end the song"
tiny_xm "$WORK/loop.xm" "0:e:60 1:e:61" ""
"$T" render-audio "$WORK/loop.xm" -o "$WORK/loop.wav" --no-loop || fail "no-loop render of a pattern loop failed"
[[ $(stat -c %s "$WORK/loop.wav") == $((44 + 10 * 5760 * 4)) ]] || fail "a pattern loop ends the song or is not played"

# check-music: one line per rule with its count, then the number of rules;
# the same as JSON.
"$T" check-music "$MODULE" >"$WORK/check.txt" || fail "check-music failed"
grep -q "^$MODULE: vibrato: .* [0-9]* places: order" "$WORK/check.txt" || fail "check-music names no vibrato"
grep -q "rules of the intro's player make this module sound different" "$WORK/check.txt" || fail "check-music has no count"
"$T" check-music --json "$MODULE" | python3 -c '
import json, sys
found = json.load(sys.stdin)["differencesFromTrackers"]
assert found and all(f["count"] == len(f["places"]) for f in found), found
' || fail "check-music --json"

# Refusals: exit codes from introtool's error list, nothing left behind.
set +e
"$T" render-audio "$WORK/rows.tsv" -o "$WORK/bad.wav" 2>/dev/null; code=$?
[[ $code == 11 ]] || fail "a non-module gave $code"
"$T" render-audio "$WORK/none.xm" -o "$WORK/bad.wav" 2>/dev/null; code=$?
[[ $code == 3 ]] || fail "a missing file gave $code"
"$T" check-music "$WORK/rows.tsv" 2>/dev/null; code=$?
[[ $code == 11 ]] || fail "check-music of a non-module gave $code"
"$T" render-audio "$MODULE" -o "$WORK/bad.wav" --seconds 0 2>/dev/null; code=$?
[[ $code == 2 ]] || fail "--seconds 0 gave $code"
SDL_AUDIODRIVER=no-such-driver "$T" play "$MODULE" 2>"$WORK/err"; code=$?
[[ $code == 14 ]] || fail "play without a device gave $code"
grep -q "no audio device" "$WORK/err" || fail "play without a device does not say so"
set -e
[[ -z $(ls "$WORK" | grep -e partial -e bad.wav) ]] || fail "a refused render left output"
echo "ok"
