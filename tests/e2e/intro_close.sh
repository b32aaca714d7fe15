#!/usr/bin/env bash
# A close request from the window manager ends the intro with exit code 0;
# so does SIGTERM, which arrives as a close request.
source "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
for how in close term; do
    start_app "$INTRO"
    answer_question Escape
    wait_window "<ZQ>" '^800x600\+' >/dev/null || fail "no window"
    sleep 0.3
    if [[ $how == close ]]; then "$XCLOSE" "<ZQ>" || fail "xclose found no window"
    else kill -TERM "$APP_PID"; fi
    wait_exit 10; code=$EXIT_CODE
    [[ "$code" == 0 ]] || fail "$how: exit code $code"
done
echo "ok"
