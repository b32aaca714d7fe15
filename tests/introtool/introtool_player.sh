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
