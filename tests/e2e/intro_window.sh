#!/usr/bin/env bash
# The real intro in a window: the question answered No, an 800 x 600 client
# area centred on the screen, Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
start_app "$INTRO"
answer_question Escape
win=$(wait_window "<ZQ>" '^800x600\+') || fail "no 800x600 window after answering No"
geometry=$(echo "$win" | cut -d' ' -f2)
[[ "$geometry" == "800x600+112+84" ]] || fail "window not centred: $geometry"
sleep 0.5
import -window "$(echo "$win" | cut -d' ' -f1)" "$WORK/shot.png" || fail "screenshot failed"
size=$(identify -format '%wx%h' "$WORK/shot.png")
[[ "$size" == "800x600" ]] || fail "screenshot is $size"
press_in "$geometry" Escape
wait_exit 10; code=$EXIT_CODE
[[ "$code" == 0 ]] || fail "exit code $code"
[[ ! -s "$WORK/stderr" ]] || fail "unexpected output on stderr"
echo "ok"
