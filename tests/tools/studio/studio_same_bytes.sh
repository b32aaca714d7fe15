#!/usr/bin/env bash
# The window and the script call the same verbs: the same edits made with
# the mouse and keys (a block switched off, another switched and the switch
# undone, a variant picked from its list, a field typed with Ctrl+click) and
# by a script give the same saved bytes. Each step waits for the window's
# title (" *" while unsaved) or for the saved file to show it.
source "$(dirname "$0")/../../e2e/lib.sh"
S=${STUDIO:?} T=${INTROTOOL:?} I=${INTRO:?}
cd "$WORK"

cat >edits.txt <<SCRIPT
toggle MIRRDAT
toggle LOG1DAT
undo
set STARDAT.mode=5
set STARDAT.count=300
save via-script
SCRIPT
SDL_VIDEODRIVER=offscreen "$S" "$I" --script edits.txt >script.out 2>script.err || fail "script: $(cat script.err)"
cmp -s via-script "$I" && fail "the script changed nothing"

start_xvfb 1280x800
cp "$I" via-window
start_app "$S" "$WORK/via-window"
title="studio - $WORK/via-window"
win=$(wait_window "$title" '^1280x800') || fail "no studio window: $(windows)"
IFS='x+' read -r _ _ wx wy <<<"$(echo "$win" | cut -d' ' -f2)"
xdotool mousemove $((wx + 400)) $((wy + 300))
xdotool windowfocus "${win%% *}"

click() {
    xdotool mousemove $((wx + $1)) $((wy + $2))
    sleep 0.3
    xdotool click 1
}
# ImGui sees a key only when it is down at a UI frame: keys are held a moment.
hold() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}
# An edit shows as " *" in the title; Ctrl+S saves it and the title is
# plain again: each step is in the file before the next one starts.
saved() {
    wait_window "$title *" >/dev/null || fail "$1: the title shows no unsaved change: $(windows)"
    hold ctrl+s
    wait_window "$title" >/dev/null || fail "$1: the title shows no save: $(windows)"
}
row_y() {   # y of block row $1 (0-based) below its pass title $2 (0-based), as in studio_gui.sh
    echo $((20 + 44 + 23 * $1 + 23 * $2 + 4))
}
x=$((1280 * 64 / 100))
click $((x + 16)) "$(row_y 10 2)" && saved "the mirror's on-flag"
click $((x + 16)) "$(row_y 1 0)" && saved "the first logo's on-flag"
hold ctrl+z && saved "undo"
# The starfield's header, its variant list, the fifth variant.
click $((x + 120)) "$(row_y 3 1)"
sleep 0.5
click $((x + 170)) "$(($(row_y 3 1) + 23))"
sleep 0.5
click $((x + 90)) "$(($(row_y 3 1) + 23 + 24 + 17 * 4))"
saved "the starfield's variant"
# Its count, the first field under the variant's description (two lines):
# Ctrl+click makes the drag a text entry, whose text is selected; 300
# replaces it.
xdotool mousemove $((wx + x + 150)) $((wy + $(row_y 3 1) + 83))
sleep 0.3
xdotool keydown ctrl
sleep 0.2
xdotool click 1
sleep 0.2
xdotool keyup ctrl
sleep 0.2
xdotool type 300
hold Return
# Typed digits apply one by one: save until the file holds the whole value.
for _ in $(seq 50); do
    hold ctrl+s
    "$T" show via-window 2>/dev/null | grep -A4 '^STARDAT' | grep -qE '^ +3 count +int +300$' && break
    sleep 0.2
done
wait_window "$title" >/dev/null || fail "the typed count is not saved: $(windows)"
hold ctrl+q
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE"

cmp -s via-window via-script || {
    "$T" show via-window >window.txt 2>/dev/null
    "$T" show via-script >script.txt 2>/dev/null
    fail "the window's edits differ from the script's: $(diff window.txt script.txt | head -20)"
}
echo "studio window and script: the same bytes"
