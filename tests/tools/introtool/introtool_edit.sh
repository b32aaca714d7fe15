#!/usr/bin/env bash
# introtool end to end on the real binaries: show, set, import, extract,
# export and build, and every refusal leaving no output and an untouched input.
source "$(dirname "$0")/../e2e/lib.sh"
T="$INTROTOOL"
cp "$INTRO" "$WORK/intro"
INPUT="$WORK/intro"
sum() { sha256sum "$1" | cut -d' ' -f1; }
before=$(sum "$INPUT")

# show lists the shipped values, in text and JSON.
"$T" show "$INPUT" >"$WORK/show.txt" || fail "show failed"
grep -q "^STARDAT" "$WORK/show.txt" || fail "show: no STARDAT"
grep -qE "^ +2 mode +int +12   [a-z]" "$WORK/show.txt" || fail "show: STARDAT mode 12 or its variant name missing"
grep -qE "^ +2 mode +int +0   no variant$" "$WORK/show.txt" || fail "show: COPPDAT mode 0 not shown as no variant"
grep -qE "^ +3 speed +float +2.5$" "$WORK/show.txt" || fail "show: SCR2DAT speed 2.5 missing"
grep -q 'module "ZQ theme", 4 channels, song length 13' "$WORK/show.txt" || fail "show: module summary"
grep -q 'text "ZQ", 2 characters' "$WORK/show.txt" || fail "show: SCR1TXT summary"
"$T" show --json "$INPUT" >"$WORK/show.json" || fail "show --json failed"
python3 - "$WORK/show.json" <<'PY' || fail "show --json is not the expected JSON"
import json, sys
d = json.load(open(sys.argv[1]))
blocks = {b["marker"]: b for b in d["blocks"]}
assert len(d["blocks"]) == 27
star = {f["name"]: f["value"] for f in blocks["STARDAT"]["fields"]}
assert star == {"on": 1, "mode": 12, "count": 100, "speed": 1.0, "pointSize": 1.0}, star
assert blocks["LOG2IMG"]["slot"]["colours"] == 17
assert blocks["SCR2TXT"]["slot"]["length"] == 1001
assert blocks["MUSIDAT"]["slot"]["songLength"] == 13
PY

# set by name and by number; show reflects it; the new intro still runs.
"$T" set "$INPUT" STARDAT.mode=9 SCR2DAT.4=300.5 MSK1DAT.blend=-1 -o "$WORK/set" || fail "set failed"
[[ -x "$WORK/set" ]] || fail "set: output is not executable"
"$T" show "$WORK/set" >"$WORK/set.txt"
grep -A3 "^STARDAT" "$WORK/set.txt" | grep -qE "mode +int +9   [a-z]" || fail "set: STARDAT.mode not 9"
grep -A5 "^SCR2DAT" "$WORK/set.txt" | grep -qE " y +float +300.5$" || fail "set: SCR2DAT.y not 300.5"
[[ $(cmp -l "$INPUT" "$WORK/set" | wc -l) -le 12 ]] || fail "set changed more than three fields"

# import a text and a picture; extract gives them back.
printf 'HELLO FROM A NEW INTRO' >"$WORK/text.txt"
"$T" import "$WORK/set" SCR2TXT "$WORK/text.txt" -o "$WORK/imported" || fail "import text failed"
"$T" extract "$WORK/imported" LOG1IMG "$WORK/logo.bmp" || fail "extract failed"
"$T" import "$WORK/imported" LOG3IMG "$WORK/logo.bmp" -o "$WORK/imported2" || fail "import bitmap failed"
"$T" extract "$WORK/imported2" LOG3IMG "$WORK/logo3.bmp" && cmp "$WORK/logo.bmp" "$WORK/logo3.bmp" || fail "extract after import differs"
"$T" extract "$WORK/imported2" SCR2TXT "$WORK/text2.txt" && cmp "$WORK/text.txt" "$WORK/text2.txt" || fail "text round trip"
"$T" show "$WORK/imported2" | grep -q 'text "HELLO FROM A NEW INTRO", 22 characters' || fail "show after import"
printf 'abc' >"$WORK/lower.txt"
"$T" import "$INPUT" SCR2TXT "$WORK/lower.txt" -o "$WORK/lower" 2>"$WORK/warn.txt" || fail "import with a warning failed"
grep -q "no glyph" "$WORK/warn.txt" || fail "no warning for characters without glyphs"
# A module: where it sounds different than in a tracker, one warning per
# rule, on import and in show.
MODULE="$(dirname "$0")/../../assets/music.xm"
"$T" import "$INPUT" MUSIDAT "$MODULE" -o "$WORK/music" 2>"$WORK/warn.txt" || fail "import of a module failed"
grep -q "warning: .*music.xm: vibrato: .* places: order" "$WORK/warn.txt" || fail "no vibrato warning on import"
grep -q "warning: .*rules of the intro's player" "$WORK/warn.txt" || fail "no count of rules on import"
"$T" show "$WORK/music" | grep -q "^  warning: arpeggio: " || fail "show has no arpeggio warning"

# export, then build: byte-identical.
"$T" export "$WORK/imported2" "$WORK/folder" || fail "export failed"
"$T" build "$WORK/folder" --base "$INPUT" -o "$WORK/rebuilt" || fail "build failed"
cmp "$WORK/rebuilt" "$WORK/imported2" || fail "export + build is not byte-identical"

# The edited intro runs.
start_xvfb 1024x768
start_app "$WORK/imported2"
escape_and_exit "edited intro" 1

# Refusals: the exit code, no output, the input untouched.
head -c 102401 /dev/zero | tr '\0' 'A' >"$WORK/big.bin"
head -c 1034 /dev/zero | tr '\0' 'A' >"$WORK/long.txt"
head -c 1000 /dev/urandom >"$WORK/noise.bin"
cp "$INPUT" "$WORK/broken"
printf 'XXXXXXX' | dd of="$WORK/broken" bs=1 seek=$(( $("$T" show --json "$INPUT" | python3 -c 'import json,sys; print(json.load(sys.stdin)["imageOffset"])') + 974342 )) conv=notrunc 2>/dev/null
refuse() {   # refuse CODE ARGS...: introtool must exit with CODE and write no "$WORK/out"
    local want=$1; shift
    rm -f "$WORK/out"
    "$T" "$@" 2>"$WORK/err" && code=0 || code=$?
    [[ $code == "$want" ]] || fail "introtool $*: exit code $code, expected $want ($(cat "$WORK/err"))"
    [[ $(wc -l <"$WORK/err") == 1 ]] || fail "introtool $*: expected one line on stderr"
    [[ ! -e "$WORK/out" && -z $(ls "$WORK" | grep partial) ]] || fail "introtool $*: left an output file"
    [[ $(sum "$INPUT") == "$before" ]] || fail "introtool $*: changed its input"
}
refuse 3 show "$WORK/missing"
refuse 4 set /bin/ls STARDAT.mode=1 -o "$WORK/out"
refuse 5 set "$WORK/broken" STARDAT.mode=1 -o "$WORK/out"
refuse 7 set "$INPUT" STARDAX.mode=1 -o "$WORK/out"
refuse 8 set "$INPUT" STARDAT.nope=1 -o "$WORK/out"
refuse 8 set "$INPUT" STARDAT.6=1 -o "$WORK/out"
refuse 9 set "$INPUT" STARDAT.mode=1.5 -o "$WORK/out"
refuse 9 set "$INPUT" STARDAT.speed=fast -o "$WORK/out"
refuse 9 set "$INPUT" STARDAT.count=4294967296 -o "$WORK/out"
refuse 7 import "$INPUT" FOOBAR "$WORK/text.txt" -o "$WORK/out"
refuse 3 import "$INPUT" SCR1TXT "$WORK/missing.txt" -o "$WORK/out"
refuse 10 import "$INPUT" SBOBIMG "$WORK/big.bin" -o "$WORK/out"
refuse 10 import "$INPUT" SCR1TXT "$WORK/long.txt" -o "$WORK/out"
refuse 11 import "$INPUT" LOG1IMG "$WORK/text.txt" -o "$WORK/out"
refuse 11 import "$INPUT" MUSIDAT "$WORK/noise.bin" -o "$WORK/out"
refuse 13 build "$WORK/nothing-here" --base "$INPUT" -o "$WORK/out"
refuse 2 set "$INPUT" STARDAT.mode=1
for command in show set import extract export build; do
    "$T" "$command" --help >/dev/null || fail "$command --help"
done
echo "ok"
