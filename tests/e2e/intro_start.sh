#!/usr/bin/env bash
# Start-up paths: the credit box for "info" only, full screen on an 800 x 600
# screen, the silent exit when the 800 x 600 mode does not exist, and no
# display at all.
source "$(dirname "$0")/lib.sh"

# No display: one line on stderr, exit code 0.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$INTRO" >"$WORK/stdout" 2>"$WORK/stderr" && code=0 || code=$?
[[ "$code" == 0 ]] || fail "no display: exit code $code"
[[ $(wc -l <"$WORK/stderr") == 1 ]] || fail "no display: expected one stderr line"
grep -q "display" "$WORK/stderr" || fail "no display: the line does not name the cause"

start_xvfb 1024x768

# "info" shows the credit box before the question; "INFO" and "infos" do not.
start_app "$INTRO" info more words
box=$(wait_window "Dozuvevez") || fail "no credit box for info"
press_in "$(echo "$box" | cut -d' ' -f2)" Return
answer_question Escape
wait_window "<ZQ>" '^800x600\+' >/dev/null || fail "no window after the credit box"
kill -TERM "$APP_PID"; wait_exit 10; [[ $EXIT_CODE == 0 ]] || fail "info run: exit code"
for word in INFO infos; do
    start_app "$INTRO" "$word"
    wait_window "<ZQ>" >/dev/null || fail "$word: no question"
    windows | grep -q Dozuvevez && fail "$word showed the credit box"
    answer_question Escape
    wait_window "<ZQ>" '^800x600\+' >/dev/null || fail "$word: no window"
    kill -TERM "$APP_PID"; wait_exit 10; [[ $EXIT_CODE == 0 ]] || fail "$word: exit code"
done

# Yes on a screen without an 800 x 600 mode: the program ends silently.
start_app "$INTRO"
answer_question Return
wait_exit 10; code=$EXIT_CODE
[[ "$code" == 0 ]] || fail "failed mode change: exit code $code"
[[ ! -s "$WORK/stderr" ]] || fail "failed mode change printed something"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true

# Yes on an 800 x 600 screen: a borderless full-screen window.
start_xvfb 800x600
start_app "$INTRO"
answer_question Return
win=$(wait_window "<ZQ>" '^800x600\+0\+0') || fail "no full-screen window: $(windows)"
press_in "$(echo "$win" | cut -d' ' -f2)" Escape
wait_exit 10; [[ $EXIT_CODE == 0 ]] || fail "full screen: exit code"
echo "ok"
