#!/usr/bin/env bash
# The studio's window driven as a person would: a block's on-flag is
# clicked, another block's variant picked from its list, and the intro saved
# with Ctrl+S; the saved file says so. A capture runs beside the editor and
# is cancelled. A bad dropped file shows its
# refusal and changes nothing. Also a screenshot of the window for the
# README.
source "$(dirname "$0")/../../e2e/lib.sh"
S=${STUDIO:?} T=${INTROTOOL:?} I=${INTRO:?}
start_xvfb 1280x800
cp "$I" "$WORK/my-intro"
cd "$WORK"
start_app "$S" "$WORK/my-intro"
win=$(wait_window "studio - $WORK/my-intro" '^1280x800') || fail "no studio window: $(windows)"
geometry=$(echo "$win" | cut -d' ' -f2)
IFS='x+' read -r _ _ wx wy <<<"$geometry"
sleep 2
# The mirror's on-flag: the Blocks window holds one row per block in drawing
# order (First 2D pass: 3 rows, 3D pass: 5, Second 2D pass: mask 2,
# scroller 2, mirror ...); its checkbox is at the row's left.
click() {
    xdotool mousemove $((wx + $1)) $((wy + $2))
    sleep 0.5
    xdotool click 1
    sleep 1
}
row_y() {   # y of block row $1 (0-based) below its pass title $2 (0-based)
    echo $((20 + 44 + 23 * $1 + 23 * $2 + 4))
}
[[ -n "${STUDIO_SHOT:-}" ]] && import -window root "$STUDIO_SHOT"
# The music plays (on SDL's dummy output): the level meter's bars, ImGui's
# (0.9, 0.7, 0) under the transport, are lit while the slot list and its
# module summary are on the screen.
import -window root -crop 800x110+0+690 "$WORK/meter.png"
[[ $(convert "$WORK/meter.png" -fill black +opaque 'rgb(230,179,0)' -fill white -opaque 'rgb(230,179,0)' \
    -format '%[fx:round(mean*w*h)]' info:) -gt 20 ]] || fail "the level meter shows no music"
click $((1280 * 64 / 100 + 16)) "$(row_y 10 2)"   # the mirror's on-flag
# The starfield's variant: open its header, open the variant list (rows of
# 17 pixels below the picker) and pick the fifth, "flat slab drifting right".
click $((1280 * 64 / 100 + 120)) "$(row_y 3 1)"
click $((1280 * 64 / 100 + 170)) "$(($(row_y 3 1) + 23))"
click $((1280 * 64 / 100 + 90)) "$(($(row_y 3 1) + 23 + 24 + 17 * 4))"
xdotool key ctrl+s
for _ in $(seq 50); do cmp -s "$I" "$WORK/my-intro" || break; sleep 0.1; done
kill -0 "$APP_PID" || fail "the studio ended"
"$T" show "$WORK/my-intro" >"$WORK/show.txt" 2>/dev/null || fail "the saved intro does not load"
grep -A2 '^MIRRDAT' "$WORK/show.txt" | grep -qE '^ +1 on +int +0$' ||
    fail "the click on the mirror's on-flag was not saved: $(grep -A2 '^MIRRDAT' "$WORK/show.txt")"
grep -A3 '^STARDAT' "$WORK/show.txt" | grep -qE '^ +2 mode +int +5   ' ||
    fail "the starfield's variant picked in the list was not saved: $(grep -A3 '^STARDAT' "$WORK/show.txt")"
[[ -x "$WORK/my-intro" ]] || fail "the saved intro is no longer executable"
# A long capture from the Capture menu runs beside the editor (the preview
# goes on) and Cancel ends it leaving nothing behind.
# ImGui sees a key only when it is down at a UI frame: keys are held a moment.
hold() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}
click 80 10                                        # the Capture menu
click 150 33 && hold ctrl+a && xdotool type "$WORK/long.mp4"
click 150 56 && hold ctrl+a && xdotool type 60
click 100 79                                       # Start capture
for _ in $(seq 100); do compgen -G "$WORK/long.mp4.partial-*" >/dev/null && break; sleep 0.1; done
compgen -G "$WORK/long.mp4.partial-*" >/dev/null || fail "the capture did not start: $(cat "$WORK/stderr")"
preview() { import -window root -crop 640x400+60+120 "$WORK/$1"; }
preview p1.png; sleep 0.5; preview p2.png
[[ $(compare -metric AE "$WORK/p1.png" "$WORK/p2.png" null: 2>&1) != 0 ]] || fail "the preview stood still during the capture"
click 405 10                                       # Cancel, beside the progress bar
for _ in $(seq 200); do compgen -G "$WORK/*.partial-*" >/dev/null || break; sleep 0.1; done
! compgen -G "$WORK/*.partial-*" >/dev/null || fail "the cancelled capture left $(ls "$WORK")"
[[ ! -e "$WORK/long.mp4" ]] || fail "the cancelled capture left its output"
# Quitting with nothing unsaved ends at once (Ctrl+Q).
xdotool key ctrl+q
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE"

# A picture dropped on the window goes into the selected slot (the first,
# the bobs' picture) as introtool import puts it, and its thumbnail shows it
# upright: red top left, green top right, blue bottom left.
convert -size 32x32 xc:white -fill red -draw 'rectangle 0,0 15,15' -fill lime -draw 'rectangle 16,0 31,15' \
    -fill blue -draw 'rectangle 0,16 15,31' -type TrueColor BMP3:"$WORK/corners.bmp"
cp "$I" "$WORK/dropped-on"
start_app "$S" "$WORK/dropped-on" --test-drop "$WORK/corners.bmp"
# The drop comes a frame after start-up: the title shows the change.
win=$(wait_window "studio - $WORK/dropped-on *" '^1280x800') || fail "no studio window: $(windows)"
sleep 2
import -window root "$WORK/thumbnail.png"
pixel() { convert "$WORK/thumbnail.png" -crop "1x1+$1+$2" txt:- | tail -1 | awk '{ print $3 }'; }
corners="$(pixel 866 541) $(pixel 890 541) $(pixel 866 565) $(pixel 890 565)"
[[ $corners == "#FF0000 #00FF00 #0000FF #FFFFFF" ]] || fail "the dropped picture's thumbnail: $corners"
xdotool mousemove $((wx + 400)) $((wy + 300))
xdotool windowfocus "${win%% *}"
xdotool key ctrl+s
for _ in $(seq 50); do cmp -s "$I" "$WORK/dropped-on" || break; sleep 0.1; done
"$T" import "$I" SBOBIMG "$WORK/corners.bmp" -o "$WORK/via-import" 2>/dev/null
cmp -s "$WORK/dropped-on" "$WORK/via-import" || fail "the dropped picture is not saved as introtool import puts it"
xdotool key ctrl+q   # saved: quitting asks nothing
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "exit code $EXIT_CODE after the drop"

# A bad file dropped on the window (put in the window system's event queue
# with --test-drop: xdotool cannot drop files) shows introtool's one-line
# error on the screen (the refusal's colour appears) and changes nothing
# (Ctrl+S then writes the original bytes).
head -c 300000 /dev/urandom >"$WORK/big.bmp"
printf 'not a bitmap' >"$WORK/bad.bmp"
refusal_pixels() {   # pixels of the refusals' colour, ImGui's (1, 0.4, 0.4)
    import -window root "$WORK/refused.png"
    convert "$WORK/refused.png" -fill black +opaque 'rgb(255,102,102)' -fill white -opaque 'rgb(255,102,102)' \
        -format '%[fx:round(mean*w*h)]' info:
}
for c in "bad.bmp|not accepted for its slot" "big.bmp|does not fit its slot"; do
    IFS='|' read -r file text <<<"$c"
    cp "$I" "$WORK/dropped-on"
    start_app "$S" "$WORK/dropped-on" --test-drop "$WORK/$file"
    win=$(wait_window "studio - $WORK/dropped-on" '^1280x800') || fail "no studio window: $(windows)"
    for _ in $(seq 100); do grep -q "$text" "$WORK/stderr" && break; sleep 0.1; done
    [[ $(wc -l <"$WORK/stderr") == 1 ]] && grep -q "^studio: $WORK/$file: $text" "$WORK/stderr" ||
        fail "$file: no one-line refusal: $(cat "$WORK/stderr")"
    sleep 0.5
    (( $(refusal_pixels) > 100 )) || fail "$file: the refusal is not on the screen"
    inode=$(stat -c %i "$WORK/dropped-on")
    xdotool mousemove $((wx + 400)) $((wy + 300))
    xdotool windowfocus "${win%% *}"
    xdotool key ctrl+s
    for _ in $(seq 50); do [[ $(stat -c %i "$WORK/dropped-on") != "$inode" ]] && break; sleep 0.1; done
    [[ $(stat -c %i "$WORK/dropped-on") != "$inode" ]] || fail "$file: Ctrl+S did not save"
    cmp -s "$I" "$WORK/dropped-on" || fail "$file: the refused drop changed the intro"
    xdotool key ctrl+q
    wait_exit 10
    [[ $EXIT_CODE == 0 ]] || fail "$file: exit code $EXIT_CODE"
done
echo "studio window: all checks passed"
