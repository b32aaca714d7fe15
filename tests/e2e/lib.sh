# Shared helpers of the end-to-end tests: a private Xvfb, finding windows,
# keys, screenshots. Sourced by the test scripts (INTRO and XCLOSE are set by
# CTest), and by scripts/run and bench/run-frame-bench for their virtual
# display.
set -euo pipefail

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""

cleanup() {
    [[ -n "$APP_PID" ]] && kill -9 "$APP_PID" 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [[ -f "$WORK/stderr" ]] && { echo "--- program stderr:" >&2; cat "$WORK/stderr" >&2; }
    exit 1
}

# start_xvfb WIDTHxHEIGHT: a private X server; sets DISPLAY.
start_xvfb() {
    exec 9>"$WORK/displayfd"
    # -noreset: the server must not reset (and refuse connections for a
    # moment) each time its last client has gone, between two runs of a test.
    Xvfb -displayfd 9 -screen 0 "${1}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [[ -s "$WORK/displayfd" ]] && break
        sleep 0.05
    done
    [[ -s "$WORK/displayfd" ]] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/displayfd")"
    exec 9>&-
    for _ in $(seq 100); do
        xwininfo -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb on $DISPLAY does not answer"
}

# Top-level windows as lines "id WIDTHxHEIGHT+X+Y title".
windows() {
    xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": ([^)]*) *\([0-9]*x[0-9]*+-*[0-9]*+-*[0-9]*\).*/\1 \3 \2/p'
}

# wait_window TITLE [GEOMETRY-PATTERN]: waits up to 10 s; prints the line.
wait_window() {
    local line
    for _ in $(seq 200); do
        line=$(windows | awk -v t="$1" -v g="${2:-.}" '{ title = $0; sub(/^[^ ]* [^ ]* /, "", title) } title == t && $2 ~ g { print; exit }')
        if [[ -n "$line" ]]; then
            # A window is mapped first and placed (message boxes centred) a
            # moment later: report where it has settled.
            sleep 0.3
            line=$(windows | awk -v id="${line%% *}" '$1 == id { print; exit }')
            [[ -n "$line" ]] && { echo "$line"; return 0; }
            return 1
        fi
        app_alive || return 1
        sleep 0.05
    done
    return 1
}

app_alive() { [[ -z "$APP_PID" ]] || kill -0 "$APP_PID" 2>/dev/null; }

# press KEY at the centre of the window with geometry WxH+X+Y (keys go to the
# window under the pointer: there is no window manager).
press_in() {
    local geometry=$1 key=$2 w h x y id
    IFS='x+' read -r w h x y <<<"$geometry"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    # The focus of a window closed earlier does not pass on by itself: give
    # it to the window at that place.
    id=$(windows | awk -v g="$geometry" '$2 == g { print $1; exit }')
    [[ -n "$id" ]] && xdotool windowfocus "$id" 2>/dev/null || true
    sleep 0.1
    xdotool keydown "$key"
    sleep 0.1
    xdotool keyup "$key"
}

start_app() {
    "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    APP_PID=$!
}

# wait_exit SECONDS: waits for the program; sets EXIT_CODE. (Not in a
# command substitution: only this shell can wait for its child.)
wait_exit() {
    for _ in $(seq $(($1 * 20))); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            wait "$APP_PID" && EXIT_CODE=0 || EXIT_CODE=$?
            APP_PID=""
            return 0
        fi
        sleep 0.05
    done
    fail "program still running after $1 s"
}

# Answers the "Fullscreen?" box: Escape = No, Return = Yes.
answer_question() {
    local box
    box=$(wait_window "<ZQ>" '^[0-9]+x[0-9]+' ) || fail "no question box"
    [[ "$(echo "$box" | cut -d' ' -f2)" == 800x600* ]] && fail "window opened without a question"
    press_in "$(echo "$box" | cut -d' ' -f2)" "$1"
}

# escape_and_exit LABEL SECONDS: the intro's window answered No, shown for
# SECONDS, then Escape; it must end with exit code 0.
escape_and_exit() {
    local win
    answer_question Escape
    win=$(wait_window "<ZQ>" '^800x600\+') || fail "$1: no window"
    sleep "$2"
    press_in "$(echo "$win" | cut -d' ' -f2)" Escape
    wait_exit 10
    [[ $EXIT_CODE == 0 ]] || fail "$1: exit code $EXIT_CODE"
}
