#!/usr/bin/env bash
# introtool render: a capture of a few seconds has the expected number of
# frames and audio samples, as PNG frames with a WAV and as an MP4.
source "$(dirname "$0")/../e2e/lib.sh"
T="$INTROTOOL"

# 2 s at one frame per 15 ms: 133 frames; 720 audio frames each at 48 kHz.
"$T" render "$INTRO" -o "$WORK/frames/" --seconds 2 --size 200x150 || fail "render to a folder failed"
count=$(ls "$WORK/frames" | grep -c '^frame_.*\.png$')
[[ $count == 133 ]] || fail "expected 133 frames, got $count"
[[ $(identify -format '%wx%h' "$WORK/frames/frame_00001.png") == 200x150 ]] || fail "frame size"
bytes=$(stat -c %s "$WORK/frames/audio.wav")
[[ $bytes == $((44 + 133 * 720 * 4)) ]] || fail "audio.wav has $bytes bytes"
python3 -c "import sys,array; a=array.array('h', open(sys.argv[1],'rb').read()[44:]); sys.exit(0 if a and max(map(abs,a)) > 1000 else 1)" \
    "$WORK/frames/audio.wav" || fail "audio.wav is silent"
# The same seed gives the same frames.
"$T" render "$INTRO" -o "$WORK/again/" --seconds 0.5 --size 200x150 || fail "second render failed"
cmp "$WORK/frames/frame_00030.png" "$WORK/again/frame_00030.png" || fail "captures are not reproducible"

if command -v ffmpeg >/dev/null; then
    "$T" render "$INTRO" -o "$WORK/intro.mp4" --seconds 3 --size 400x300 || fail "render to mp4 failed"
    video=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$WORK/intro.mp4")
    [[ $video == 200 ]] || fail "mp4 has $video video frames, expected 200"
    audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels -of csv=p=0 "$WORK/intro.mp4")
    [[ $audio == "48000,2" ]] || fail "mp4 audio is $audio"
    [[ -z $(ls "$WORK" | grep partial) ]] || fail "a partial file was left behind"
fi
rm -rf "$WORK/out.mp4"
"$T" render "$INTRO" -o "$WORK/out.mp4" --seconds 0 2>/dev/null && fail "--seconds 0 accepted"
[[ ! -e "$WORK/out.mp4" ]] || fail "a refused render left output"
echo "ok"
