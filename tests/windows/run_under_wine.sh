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
#      intro.exe alike; render is refused by introtool.exe;
#   4. with a PulseAudio null sink: the waveOut tests, then the intro changed
#      by `introtool set` (three blocks off) draws visibly differently, plays
#      a stream to the sink, and Alt+F4 (a close request) ends it with 0;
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
# No sound server unless start_sound_server says otherwise; naming a server
# that does not exist also keeps libpulse from starting one of its own.
export PULSE_SERVER="unix:$WORK/no-sound-server"

stop_everything() {
    [[ -n "$APP_PID" ]] && kill -9 "$APP_PID" 2>/dev/null || true
    APP_PID=""
    [[ -n "$PULSE_PID" ]] && kill "$PULSE_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    cleanup
}
trap stop_everything EXIT

step() { echo "-- $*"; }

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
code=0
(cd "$WORK" && "$WINE" "$BUILD_WIN/introtool.exe" render intro.exe -o x.mp4 >/dev/null 2>&1) || code=$?
[[ $code == 15 ]] || fail "introtool.exe render: exit code $code, not 15 (unavailable)"

# --- 4. with a sound server ------------------------------------------------------------
step "PulseAudio null sink: waveOut tests, the changed intro with music, Alt+F4"
mkdir -p "$WORK/pulse"
chmod 700 "$WORK/pulse"
export XDG_RUNTIME_DIR="$WORK/pulse"
unset PULSE_SERVER
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=null" --load="module-native-protocol-unix" \
    --log-target=file:"$WORK/pulse.log" >"$WORK/pulse.out" 2>&1 &
PULSE_PID=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(cat "$WORK/pulse.out")"
(cd "$BUILD_WIN" && INTRO_EXPECT_WAVEOUT=1 ctest -R win32_backend_tests --output-on-failure --timeout 120) ||
    fail "waveOut tests with a sound server"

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
