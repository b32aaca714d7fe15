#!/usr/bin/env bash
# Runs the Windows programs and tests under wine (64-bit) on a private Xvfb
# of 1024 x 768 with one wineserver for the whole run:
#   1. the Windows unit and backend tests (CTest in BUILD_WIN), without a
#      sound server: waveOutOpen fails there;
#   2. intro.exe without a sound server: question answered with Escape (wine
#      answers a Yes/No box's Escape with IDCANCEL, taken as No), a window
#      that draws, still running and silent after seconds, Escape ends it
#      with exit code 0;
#   3. introtool: the Linux introtool and introtool.exe read and change
#      intro.exe alike; introtool.exe render-audio writes the Linux tool's
#      bytes; play without a sound server says so (14); render captures the
#      Linux tool's frames and audio, and hands an MP4 to ffmpeg.exe;
#   4. with a PulseAudio null sink at 48 kHz: the waveOut tests; the intro
#      heard: its sink's monitor recorded while it plays matches the offline
#      render of its music (tests/windows/audio_match.py) (with
#      WINE_BUSY_RUNS=N also N recordings with a CPU hog on each core, measured
#      and printed: bench/run-wine-audio-bench); then the intro changed by
#      `introtool set` (three blocks off) draws visibly differently, plays a
#      stream to the sink, and Alt+F4 (a close request) ends it with 0;
#      introtool.exe play on a console (tests/windows/console_play.py);
#   5. "intro.exe info" shows the credit box first; answering Yes on this
#      screen, which has no 800 x 600 mode, ends the intro at once with 0.
#
#   BUILD_WIN=build-win HOST_INTROTOOL=build/introtool tests/windows/run_under_wine.sh
# WINEPREFIX defaults to BUILD_WIN/wineprefix (made on first use).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD_WIN=$(cd "${BUILD_WIN:?}" && pwd)
HOST_INTROTOOL=$(realpath "${HOST_INTROTOOL:?}")
source "$here/../e2e/lib.sh"

export WINEPREFIX=${WINEPREFIX:-$BUILD_WIN/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
WINE=/usr/lib/wine/wine64
[[ -x $WINE ]] || WINE=$(command -v wine64 || command -v wine)
PULSE_PID=""
RECORDER_PID=""
HOG_PIDS=()
# No sound server unless start_sound_server says otherwise; naming a server
# that does not exist also keeps libpulse from starting one of its own.
export PULSE_SERVER="unix:$WORK/no-sound-server"

stop_everything() {
    [[ -n "$APP_PID" ]] && kill -9 "$APP_PID" 2>/dev/null || true
    APP_PID=""
    [[ -n "$RECORDER_PID" ]] && kill "$RECORDER_PID" 2>/dev/null || true
    stop_hogs
    [[ -n "$PULSE_PID" ]] && kill "$PULSE_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    cleanup
}
trap stop_everything EXIT

step() { echo "-- $*"; }

# A busy loop on each core, at the lowest priority (see hear_intro).
start_hogs() {
    local i
    for i in $(seq "$(nproc)"); do
        nice -n 19 bash -c 'while :; do :; done' &
        HOG_PIDS+=($!)
    done
}
stop_hogs() {
    local pid
    for pid in "${HOG_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${HOG_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    HOG_PIDS=()
}

start_xvfb 1024x768
mkdir -p "$WINEPREFIX"
wineserver -p
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    step "wine prefix in $WINEPREFIX"
    "$WINE" wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; fail "wineboot"; }
fi
# Without a window manager, wine's managed windows make DestroyWindow wait 2 s.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$WORK/reg.log" 2>&1 || fail "wine registry"

# --- 1. unit and backend tests -------------------------------------------------
step "Windows unit tests under wine (no sound server)"
(cd "$BUILD_WIN" && INTRO_EXPECT_WAVEOUT=0 ctest -L windows --output-on-failure --timeout 120) || fail "Windows unit tests"

# --- helpers -----------------------------------------------------------------------
# run_intro EXE [ARGS...]: starts the program under wine.
run_intro() { start_app "$WINE" "$@"; }

# The intro's window: "<ZQ>" at least 800 wide (the question box is smaller).
wait_intro_window() { wait_window "<ZQ>" '^(8[0-9][0-9]|9[0-9][0-9])x(6[0-9][0-9])'; }

# shot GEOMETRY FILE: the window's client area (below the title bar) as PNG.
shot() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    import -window root -crop "800x600+$((x + (w - 800) / 2))+$((y + h - 600 - (w - 800) / 2))" +repage "$2"
}

# brightness FILE: "mean dark%" of the picture (dark: luminance below 40),
# with the system Python and its PIL (python3-pil).
brightness() {
    /usr/bin/python3 - "$1" <<'EOF'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
px = list(img.getdata())
print(round(sum(px) / len(px)), round(100 * sum(1 for p in px if p < 40) / len(px)))
EOF
}

press_key() {   # press_key GEOMETRY KEY (held for 100 ms)
    press_in "$1" "$2"
}

# --- 2. the intro, silent ------------------------------------------------------------
step "intro.exe: question, picture, silent and running, Escape"
run_intro "$BUILD_WIN/intro.exe"
answer_question Escape
line=$(wait_intro_window) || fail "no intro window"
geometry=$(echo "$line" | cut -d' ' -f2)
sleep 2.5
app_alive || fail "the intro ended without a sound device"
shot "$geometry" "$WORK/shipped.png"
read -r mean dark < <(brightness "$WORK/shipped.png")
echo "   window $geometry, mean $mean, dark $dark%"
((mean > 60 && dark < 30)) || fail "the shipped intro does not draw its picture (mean $mean, dark $dark%)"
press_key "$geometry" Escape
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE after Escape"

# --- 3. introtool on the Windows executable ---------------------------------------
step "introtool show/set on intro.exe (Linux introtool and introtool.exe)"
"$HOST_INTROTOOL" show "$BUILD_WIN/intro.exe" >"$WORK/show-linux.txt" || fail "introtool show intro.exe"
grep -q '^BACKDAT ' "$WORK/show-linux.txt" || fail "introtool show lists no BACKDAT"
cp "$BUILD_WIN/intro.exe" "$WORK/intro.exe"
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" show intro.exe >show-windows.txt 2>introtool.err) ||
    fail "introtool.exe show: $(cat "$WORK/introtool.err")"
tr -d '\r' <"$WORK/show-windows.txt" | sed 's/^intro\.exe:/X:/' >"$WORK/show-windows.cmp"
sed "s|^$BUILD_WIN/intro\.exe:|X:|" "$WORK/show-linux.txt" >"$WORK/show-linux.cmp"
diff -u "$WORK/show-linux.cmp" "$WORK/show-windows.cmp" >&2 || fail "introtool.exe show differs from introtool show"
change=(BACKDAT.on=0 LOG1DAT.on=0 DTEXDAT.on=0)
"$HOST_INTROTOOL" set "$BUILD_WIN/intro.exe" "${change[@]}" -o "$WORK/changed.exe" || fail "introtool set"
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" set intro.exe "${change[@]}" -o changed-by-exe.exe 2>>introtool.err) ||
    fail "introtool.exe set: $(cat "$WORK/introtool.err")"
cmp "$WORK/changed.exe" "$WORK/changed-by-exe.exe" || fail "introtool.exe set wrote other bytes than introtool set"
"$HOST_INTROTOOL" show "$WORK/changed.exe" | grep -A1 '^BACKDAT ' | grep -q ' on .* 0$' || fail "the change is not in the new executable"

step "introtool.exe render-audio: the same WAV as the Linux introtool"
"$HOST_INTROTOOL" extract "$BUILD_WIN/intro.exe" MUSIDAT "$WORK/music.xm" || fail "introtool extract MUSIDAT"
printf 'not a module' >"$WORK/text.xm"
# exe_render_audio ARGS...: introtool.exe render-audio in WORK; sets code.
exe_render_audio() {
    code=0
    (cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" render-audio "$@" >exe-stdout 2>exe-stderr) || code=$?
}
for args in "--seconds 3" "--no-loop --seconds 4 --rows ROWS" "--seconds 0.5 --no-loop"; do
    exe_render_audio music.xm -o win.wav ${args//ROWS/win.tsv}
    [[ $code == 0 ]] || fail "introtool.exe render-audio $args: exit code $code: $(cat "$WORK/exe-stderr")"
    (cd "$WORK" && "$HOST_INTROTOOL" render-audio music.xm -o linux.wav ${args//ROWS/linux.tsv}) ||
        fail "introtool render-audio $args"
    cmp "$WORK/linux.wav" "$WORK/win.wav" || fail "render-audio $args: introtool.exe wrote other bytes"
    if [[ $args == *ROWS* ]]; then
        cmp "$WORK/linux.tsv" "$WORK/win.tsv" || fail "render-audio --rows: introtool.exe wrote another timeline"
    fi
done
# To standard output: binary, no newline translation.
exe_render_audio music.xm -o - --seconds 1
[[ $code == 0 ]] || fail "introtool.exe render-audio -o -: exit code $code"
"$HOST_INTROTOOL" render-audio "$WORK/music.xm" -o - --seconds 1 >"$WORK/linux-stdout.wav"
cmp "$WORK/linux-stdout.wav" "$WORK/exe-stdout" || fail "introtool.exe render-audio -o - wrote other bytes"
ls "$WORK"/*.partial >/dev/null 2>&1 && fail "render-audio left a temporary file behind"
exe_render_audio missing.xm -o win.wav
[[ $code == 3 ]] || fail "introtool.exe render-audio of a missing file: exit code $code, not 3"
grep -q 'missing.xm' "$WORK/exe-stderr" || fail "the error does not name the file: $(cat "$WORK/exe-stderr")"
exe_render_audio text.xm -o win.wav
[[ $code == 11 ]] || fail "introtool.exe render-audio of a text: exit code $code, not 11"
code=0
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" play music.xm </dev/null >/dev/null 2>exe-stderr) || code=$?
[[ $code == 14 ]] || fail "introtool.exe play without a sound server: exit code $code, not 14"


# same_frames DIR1 DIR2: every PNG of DIR1 is in DIR2 with the same pixels;
# prints how close they are (python3-pil).
same_frames() {
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import os, sys
from PIL import Image, ImageChops
names = sorted(n for n in os.listdir(sys.argv[1]) if n.endswith(".png"))
worst, differing = 0, 0
for name in names:
    a = Image.open(os.path.join(sys.argv[1], name)).convert("RGB")
    b = Image.open(os.path.join(sys.argv[2], name)).convert("RGB")
    if a.size != b.size:
        sys.exit(f"{name}: {a.size} and {b.size}")
    largest = max(high for _, high in ImageChops.difference(a, b).getextrema())
    differing += largest > 0
    worst = max(worst, largest)
print(f"{len(names)} frames, {differing} differ, largest difference {worst}")
sys.exit(1 if differing else 0)
EOF
}

step "introtool.exe render: PNG frames and WAV through a hidden WGL window, as the Linux capture"
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" render intro.exe -o "frames exe/" --seconds 1 --size 400x300 \
    >/dev/null 2>exe-stderr) || fail "introtool.exe render to a folder: $(cat "$WORK/exe-stderr")"
"$HOST_INTROTOOL" render "$BUILD_WIN/intro.exe" -o "$WORK/frames-linux/" --seconds 1 --size 400x300 ||
    fail "introtool render to a folder"
count=$(find "$WORK/frames exe" -name 'frame_*.png' | wc -l)
[[ $count == 67 ]] || fail "introtool.exe render wrote $count frames for 1 s, not 67"
cmp "$WORK/frames-linux/audio.wav" "$WORK/frames exe/audio.wav" || fail "introtool.exe render wrote another audio.wav"
[[ $(stat -c %s "$WORK/frames exe/audio.wav") == $((44 + 67 * 720 * 4)) ]] || fail "audio.wav is not 67 x 15 ms long"
closeness=$(same_frames "$WORK/frames-linux" "$WORK/frames exe") ||
    fail "introtool.exe render draws other frames than introtool render: $closeness"
echo "   $closeness"

# An MP4 goes through ffmpeg.exe on the PATH: here a stand-in that reports
# its arguments (a file name with a space arrives whole) and what it was fed.
step "introtool.exe render to MP4: frames and audio handed to ffmpeg.exe on the PATH"
code=0
(cd "$WORK" && WINEPATH="$(winepath -w "$BUILD_WIN/encoder-standin")" "$WINE" "$BUILD_WIN/introtool.exe" render \
    intro.exe -o "my capture.mp4" --seconds 0.3 --size 160x120 >/dev/null 2>exe-stderr) || code=$?
[[ $code == 0 ]] || fail "introtool.exe render to MP4: exit code $code: $(cat "$WORK/exe-stderr")"
report=$(tr -d '\r' <"$WORK/my capture.mp4")
grep -qx '160x120' <<<"$report" || fail "ffmpeg.exe was not told the frame size: $report"
grep -q '^my capture.mp4.partial-' <<<"$report" || fail "the output's temporary name did not reach ffmpeg.exe whole: $report"
grep -qx "frames-bytes $((20 * 160 * 120 * 4))" <<<"$report" || fail "ffmpeg.exe was not fed 20 BGRA frames: $report"
grep -qx "audio-bytes $((44 + 20 * 720 * 4))" <<<"$report" || fail "ffmpeg.exe did not get 20 frames of audio: $report"
ls "$WORK"/*.partial* >/dev/null 2>&1 && fail "render left a temporary file behind"
code=0
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" render intro.exe -o x.mp4 --seconds 0 >/dev/null 2>&1) || code=$?
[[ $code == 2 ]] || fail "introtool.exe render --seconds 0: exit code $code, not 2"

# --- 4. with a sound server ------------------------------------------------------------
step "PulseAudio null sink: waveOut tests"
mkdir -p "$WORK/pulse"
chmod 700 "$WORK/pulse"
export XDG_RUNTIME_DIR="$WORK/pulse"
unset PULSE_SERVER
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=null rate=48000" --load="module-native-protocol-unix" \
    --log-target=file:"$WORK/pulse.log" >"$WORK/pulse.out" 2>&1 &
PULSE_PID=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$WORK/pulse.out")"
(cd "$BUILD_WIN" && INTRO_EXPECT_WAVEOUT=1 ctest -R win32_backend_tests --output-on-failure --timeout 120) ||
    fail "waveOut tests with a sound server"

# hear_intro FILE [busy]: records the sink's monitor (raw 48 kHz 16-bit
# stereo) while intro.exe plays for 8 s, with busy loops from the moment its
# window shows, then ends the intro with Escape.
hear_intro() {
    parec -d null.monitor --raw --format=s16le --rate=48000 --channels=2 >"$1" 2>"$WORK/parec.err" &
    RECORDER_PID=$!
    run_intro "$BUILD_WIN/intro.exe"
    answer_question Escape
    local line
    line=$(wait_intro_window) || fail "no intro window"
    [[ ${2:-} == busy ]] && start_hogs
    sleep 8
    stop_hogs
    kill "$RECORDER_PID" 2>/dev/null || true
    wait "$RECORDER_PID" 2>/dev/null || true
    RECORDER_PID=""
    app_alive || fail "the intro ended by itself while it played"
    press_key "$(echo "$line" | cut -d' ' -f2)" Escape
    wait_exit 10
    [[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE after Escape"
}

# The reference: the intro's own music rendered offline by the Linux tool.
"$HOST_INTROTOOL" render-audio "$WORK/music.xm" -o "$WORK/music.wav" --seconds 40 || fail "introtool render-audio"

# What the intro plays reaches the sink: the recording follows the offline
# render (correlation above 0.95, no silent 20 ms window), judged from one
# second after the music starts: the intro's first frames, where Mesa
# compiles its shaders on every core, come just after the music has started,
# and wine's sound thread may miss a turn then. Wine runs a Windows program's
# threads as ordinary Linux threads, all of one priority, and its own sound
# thread with them; work elsewhere on the machine (another build) can starve
# them too, so a failed recording is tried again, twice at most.
step "intro.exe heard: the recording of the sink matches the music"
for attempt in 1 2 3; do
    hear_intro "$WORK/heard.raw"
    verdict=$(/usr/bin/python3 "$here/audio_match.py" "$WORK/music.wav" "$WORK/heard.raw" --settle 1) &&
        { echo "   $verdict"; break; }
    echo "   attempt $attempt: $verdict"
    ((attempt < 3)) || fail "the recording of intro.exe does not match its music"
done

# The same with a busy loop on each core is a measurement, not a check:
# whether wine's own sound thread gets its turns while other processes take
# the CPU is up to the machine's scheduler, not to the intro (on Windows the
# player's thread is time-critical and the system's sound engine outranks
# ordinary programs, which wine cannot give the intro on Linux). With
# WINE_BUSY_RUNS=N (bench/run-wine-audio-bench) the intro is recorded N
# times with a busy loop on each core at the lowest priority, and each
# recording's silent windows, jumps and unmatched runs are printed.
idle_percent() {
    local a b
    a=($(head -n1 /proc/stat))
    sleep 2
    b=($(head -n1 /proc/stat))
    local total=0 i
    for i in 1 2 3 4 5 6 7 8; do total=$((total + b[i] - a[i])); done
    echo $((100 * (b[4] + b[5] - a[4] - a[5]) / (total > 0 ? total : 1)))
}
busy_runs=${WINE_BUSY_RUNS:-0}
if ((busy_runs > 0)); then
    step "intro.exe heard with a CPU hog on each core, $busy_runs recordings (measured, not judged)"
    clean=0
    for run in $(seq "$busy_runs"); do
        idle=$(idle_percent)
        hear_intro "$WORK/heard-busy.raw" busy
        if verdict=$(/usr/bin/python3 "$here/audio_match.py" "$WORK/music.wav" "$WORK/heard-busy.raw" --settle 1 \
            --gaps 2>&1); then
            clean=$((clean + 1))
        fi
        echo "   recording $run ($idle% idle before): $(tr '\n' ' ' <<<"$verdict")"
    done
    echo "   busy recordings without a gap: $clean of $busy_runs"
fi

step "introtool.exe play on a console: status line, keys, quit"
(cd "$WORK" && /usr/bin/python3 "$here/console_play.py" music.xm "$WINE" "$BUILD_WIN/introtool.exe") || fail "introtool.exe play"

step "the changed intro: drawn differently, plays a stream, Alt+F4"
run_intro "$WORK/changed.exe"
answer_question Escape
line=$(wait_intro_window) || fail "no window of the changed intro"
geometry=$(echo "$line" | cut -d' ' -f2)
sleep 2.5
app_alive || fail "the changed intro ended by itself"
shot "$geometry" "$WORK/changed.png"
read -r mean2 dark2 < <(brightness "$WORK/changed.png")
echo "   window $geometry, mean $mean2, dark $dark2%"
((dark2 > 60 && mean2 < mean / 2)) || fail "the change does not show (mean $mean2, dark $dark2%)"
pactl list sink-inputs | grep -q 'application.name = "changed.exe"' ||
    fail "the changed intro plays no stream to the sound server"
press_key "$geometry" alt+F4
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE after Alt+F4"
kill "$PULSE_PID" 2>/dev/null || true
wait "$PULSE_PID" 2>/dev/null || true
PULSE_PID=""
export PULSE_SERVER="unix:$WORK/no-sound-server"

# --- 5. credit box, and a full screen that cannot be had -----------------------------
step "intro.exe info: credit box first; Yes without an 800 x 600 mode ends at once"
run_intro "$BUILD_WIN/intro.exe" info
box=$(wait_window "Dozuvevez") || fail "no credit box for 'info'"
press_in "$(echo "$box" | cut -d' ' -f2)" Return
answer_question Return
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE when full screen cannot be had"
windows | grep -q '<ZQ>' && fail "a window was left behind"

echo "Windows under wine: all checks passed"
