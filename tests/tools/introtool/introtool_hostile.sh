#!/usr/bin/env bash
# introtool and the intros it makes under careless and hostile use, on the
# real binaries: outputs written in place, over planted links and beside a
# user's own files; inputs that are folders, devices or huge; round trips of
# odd slot contents and float bits; one number grammar and one error list;
# signals during a capture; and intros with absurd but well-typed fields,
# which must run within a 2 GB address limit and a time limit.
source "$(dirname "$0")/../e2e/lib.sh"
T="$INTROTOOL"
cp "$INTRO" "$WORK/intro"
chmod 0755 "$WORK/intro"
I="$WORK/intro"
mode_of() { stat -c %a "$1"; }
leftovers() { find "$WORK" -name '*partial*' | grep . && return 0 || return 1; }
code_of() { "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" && echo 0 || echo $?; }

# --- Refusals: one table of (exit code, command); one line on stderr, no
# output and no temporary left behind.
mkdir "$WORK/folder"
printf 'HELLO' >"$WORK/hello.txt"
truncate -s 3G "$WORK/huge"
mkdir "$WORK/bad"
cat >"$WORK/bad/config.toml" <<'TOML'
[STARDAT]
nope = 1
TOML
refusals=(
    "16|import $I LOG1IMG $WORK/folder -o $WORK/out"        # a folder as a slot file
    "16|import $I SCR2TXT /dev/zero -o $WORK/out"           # endless input
    "16|show /dev/zero"
    "10|show $WORK/huge"                                    # refused by its size, before reading
    "9|set $I STARDAT.mode=0o10 -o $WORK/out"               # no octal
    "9|set $I STARDAT.mode=1e3 -o $WORK/out"
    "9|set $I STARDAT.speed=nan -o $WORK/out"               # finite floats only
    "9|set $I STARDAT.speed=inf -o $WORK/out"
    "9|set $I STARDAT.speed=1e300 -o $WORK/out"
    "9|set $I STARDAT.speed=0x10 -o $WORK/out"
    "8|set $I STARDAT.nope=1 -o $WORK/out"                  # the same code as build gives
    "8|build $WORK/bad --base $I -o $WORK/out"
    "2|render $I -o $WORK/out.mp4 --seconds nan"
    "2|render $I -o $WORK/out.mp4 --seconds 1e400"
    "2|render $I -o $WORK/out.mp4 --size 16x16junk"
    "2|render $I -o $WORK/out.mp4 --seed -1"
    "2|render-audio $WORK/hello.txt -o $WORK/out --seconds inf"
    "2|render-audio $WORK/hello.txt -o $WORK/out --seconds -1"
    "12|set $I STARDAT.mode=1 -o $WORK/folder"              # a folder in the way of the output
    "12|extract $I SCR2TXT /dev/null"                       # a device is never replaced by a file
)
for row in "${refusals[@]}"; do
    want=${row%%|*}
    read -r -a args <<<"${row#*|}"
    got=$(code_of "$T" "${args[@]}")
    [[ $got == "$want" ]] || fail "introtool ${args[*]}: exit code $got, expected $want ($(cat "$WORK/err.txt"))"
    [[ $(wc -l <"$WORK/err.txt") == 1 ]] || fail "introtool ${args[*]}: expected one line on stderr"
    [[ ! -e "$WORK/out" && ! -e "$WORK/out.mp4" ]] && ! leftovers || fail "introtool ${args[*]}: left an output"
done
rm -f "$WORK/huge"

# A folder as a slot file in config.toml.
"$T" export "$I" "$WORK/dot" || fail "export"
sed -i '/^\[LOG1IMG\]/,/^file/ s/^file = .*/file = "."/' "$WORK/dot/config.toml"
[[ $(code_of "$T" build "$WORK/dot" --base "$I" -o "$WORK/out") == 16 ]] || fail "build with file = \".\" was not refused"

# --- Outputs.
# In place: an executable stays executable, with its own mode.
cp "$I" "$WORK/inplace"
chmod 0751 "$WORK/inplace"
"$T" set "$WORK/inplace" STARDAT.mode=9 -o "$WORK/inplace" || fail "set in place"
[[ $(mode_of "$WORK/inplace") == 751 ]] || fail "set in place: mode $(mode_of "$WORK/inplace"), expected 751"
"$T" import "$WORK/inplace" SCR2TXT "$WORK/hello.txt" -o "$WORK/inplace" || fail "import in place"
[[ $(mode_of "$WORK/inplace") == 751 ]] || fail "import in place changed the mode"
"$T" show "$WORK/inplace" | grep -q 'text "HELLO"' || fail "import in place lost the text"
# A new executable takes the mode of its input.
"$T" set "$I" STARDAT.mode=9 -o "$WORK/fresh" && [[ $(mode_of "$WORK/fresh") == 755 ]] || fail "new output not 0755"
# A planted link, and a user's own file of the old temporary name, are left
# alone; an output that is a link is replaced, not written through.
printf 'precious' >"$WORK/victim"
printf 'mine' >"$WORK/planted.partial"
ln -s "$WORK/victim" "$WORK/planted.partial.wav"
ln -s "$WORK/victim" "$WORK/link-out"
"$T" set "$I" STARDAT.mode=3 -o "$WORK/planted" || fail "set beside a planted link"
"$T" set "$I" STARDAT.mode=3 -o "$WORK/link-out" || fail "set over a link"
[[ $(cat "$WORK/victim") == precious && $(cat "$WORK/planted.partial") == mine ]] || fail "a planted link or a user's file was written"
[[ -f "$WORK/link-out" && ! -L "$WORK/link-out" ]] || fail "the output link was not replaced by the file"
rm -f "$WORK/planted.partial" "$WORK/planted.partial.wav"

# --- Round trips.
# An emptied module slot, a bitmap whose file-size field is 0 and whose last
# bytes are zero, and NaN bits in a float field survive export + build
# byte for byte; show --json stays JSON.
: >"$WORK/empty.xm"
"$T" extract "$I" LOG1IMG "$WORK/logo.bmp" || fail "extract"
python3 - "$WORK/logo.bmp" "$WORK/odd.bmp" <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read())
b[2:6] = bytes(4)
b[-40:] = bytes(40)
open(sys.argv[2], "wb").write(b)
PY
"$T" import "$I" MUSIDAT "$WORK/empty.xm" -o "$WORK/odd" || fail "import an empty module"
"$T" import "$WORK/odd" LOG3IMG "$WORK/odd.bmp" -o "$WORK/odd" || fail "import the odd bitmap"
"$T" set "$WORK/odd" COPPDAT.thickness=bits:0x7FC01234 SCR2DAT.speed=bits:0xFF800000 -o "$WORK/odd" || fail "set float bits"
"$T" extract "$WORK/odd" LOG3IMG "$WORK/odd-back.bmp" && cmp "$WORK/odd.bmp" "$WORK/odd-back.bmp" || fail "odd bitmap extract"
"$T" export "$WORK/odd" "$WORK/odd-folder" || fail "export of odd contents"
grep -q 'thickness = { bits = 0x7FC01234 }' "$WORK/odd-folder/config.toml" || fail "NaN bits not exported"
"$T" build "$WORK/odd-folder" --base "$I" -o "$WORK/odd-rebuilt" || fail "build of odd contents"
cmp "$WORK/odd" "$WORK/odd-rebuilt" || fail "export + build of odd contents is not byte-identical"
"$T" show --json "$WORK/odd" | python3 -c '
import json, sys
def refuse(c): raise ValueError("bare " + c)
d = json.load(sys.stdin, parse_constant=refuse)
f = {x["name"]: x for b in d["blocks"] if b["marker"] == "COPPDAT" for x in b["fields"]}
assert f["thickness"]["value"] is None and f["thickness"]["bits"] == "0x7FC01234", f["thickness"]
' || fail "show --json with NaN bits"

# --- One number grammar: 010 is ten, 0x10 sixteen; a value outside its
# documented range is taken with a warning naming the range.
"$T" set "$I" STARDAT.mode=010 SBOBDAT.mode=0x10 -o "$WORK/numbers" || fail "set 010"
"$T" show "$WORK/numbers" | grep -A2 '^STARDAT' | grep -qE 'mode +int +10( |$)' || fail "010 is not ten"
"$T" show "$WORK/numbers" | grep -A2 '^SBOBDAT' | grep -qE 'mode +int +16( |$)' || fail "0x10 is not sixteen"
"$T" set "$I" STARDAT.count=2000000000 -o "$WORK/out" 2>"$WORK/err.txt" || fail "an out-of-range count was refused"
grep -q 'STARDAT.count = 2e+09 is outside its range 0 ... 10000' "$WORK/err.txt" || fail "no range warning: $(cat "$WORK/err.txt")"
rm -f "$WORK/out"

# --- Absurd values: the intro's own frame loop (render) and the real intro
# under a 2 GB address limit and a time limit.
"$T" set "$I" STARDAT.on=1 STARDAT.mode=1 STARDAT.count=2000000000 \
    MSK1DAT.on=1 MSK1DAT.mode=3 MSK1DAT.y=-2147483648 MSK1DAT.h=2147483647 \
    MSK2DAT.on=1 MSK2DAT.mode=4 MSK2DAT.y=-2147483647 MSK2DAT.h=2147483647 \
    SCR2DAT.on=1 SCR2DAT.mode=1 SCR2DAT.speed=0 SCR2DAT.size=-40 \
    COPPDAT.on=1 COPPDAT.mode=2 COPPDAT.thickness=3e38 COPPDAT.borders=1 \
    -o "$WORK/absurd" 2>/dev/null || fail "set absurd values"
( ulimit -v 2000000; timeout 120 "$T" render "$WORK/absurd" -o "$WORK/absurd-frames/" --seconds 1 --size 16x16 ) \
    || fail "render of absurd values: exit code $?"
[[ -f "$WORK/absurd-frames/frame_00067.png" ]] || fail "render of absurd values: frames missing"
start_xvfb 1024x768
( ulimit -v 2000000; exec "$WORK/absurd" ) >"$WORK/stdout" 2>"$WORK/stderr" &
APP_PID=$!
escape_and_exit "absurd intro" 2
# ... and to SIGTERM.
( ulimit -v 2000000; exec "$WORK/absurd" ) >"$WORK/stdout" 2>"$WORK/stderr" &
APP_PID=$!
answer_question Escape
wait_window "<ZQ>" '^800x600\+' >/dev/null || fail "absurd intro: no window the second time"
sleep 2
kill -TERM "$APP_PID"
wait_exit 10
[[ $EXIT_CODE == 0 ]] || fail "absurd intro after SIGTERM: exit code $EXIT_CODE"

# --- Signals: SIGTERM during render is reported as such, and nothing of the
# capture is left (frames folder or MP4 and its WAV).
for out in "$WORK/sig-frames/" "$WORK/sig.mp4"; do
    "$T" render "$I" -o "$out" --seconds 60 --size 16x16 2>"$WORK/err.txt" &
    pid=$!
    sleep 2
    kill -TERM "$pid"
    wait "$pid" && code=0 || code=$?
    [[ $code == 18 ]] || fail "render to $out after SIGTERM: exit code $code ($(cat "$WORK/err.txt"))"
    [[ ! -e ${out%/} ]] && ! leftovers || fail "render to $out after SIGTERM left files behind"
done
echo "ok"
