#!/usr/bin/env bash
# Scripted studio sessions against introtool: the preview's frames are
# introtool render's frames for the same edits, seed and frame, and so are
# the frames of the studio's own capture; saving gives introtool set's
# bytes; undoing every edit gives the original bytes; refused commands and
# files change nothing and give introtool's exit codes.
source "$(dirname "$0")/../../e2e/lib.sh"
export SDL_VIDEODRIVER=offscreen
S=${STUDIO:?} T=${INTROTOOL:?} I=${INTRO:?}
cd "$WORK"

studio() { "$S" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt"; }

# Edits, a restart and frames: the screenshot after the edit differs from
# the one before it and equals frame 40 of introtool render of the edited
# intro with the same seed; the saved file is what introtool set makes.
printf 'HELLO STUDIO' >text.txt
cat >edits.txt <<SCRIPT
seed 5
advance 40
screenshot before.png
set STARDAT.mode=9
set SBOBDAT.mode=13
toggle MIRRDAT
import SCR2TXT text.txt
restart
advance 40
screenshot after.png
save edited
capture captured/ 0.6
SCRIPT
studio "$I" --script edits.txt || fail "the session failed: $(cat err.txt)"
[[ $(grep -c '^ok: ' out.txt) == 12 ]] || fail "not one ok line per command: $(cat out.txt)"
"$T" set "$I" STARDAT.mode=9 SBOBDAT.mode=13 MIRRDAT.on=0 -o viaset 2>/dev/null
"$T" import viaset SCR2TXT text.txt -o viaset 2>/dev/null
cmp -s edited viaset || fail "the studio's save differs from introtool set and import"
[[ $(stat -c %a edited) == $(stat -c %a "$I") ]] || fail "the saved executable lost the mode of its base"
"$T" render viaset -o frames/ --seconds 0.6 --seed 5 >/dev/null 2>&1 || fail "introtool render"
[[ $(compare -metric AE frames/frame_00040.png after.png null: 2>&1) == 0 ]] ||
    fail "the preview's frame 40 is not introtool render's frame 40"
[[ $(compare -metric AE before.png after.png null: 2>&1) != 0 ]] || fail "the edits did not change the frame"
# The studio's capture is introtool render of the intro as edited, from the
# session's seed; its private copy of the intro is gone.
[[ $(compare -metric AE captured/frame_00040.png after.png null: 2>&1) == 0 ]] ||
    fail "the studio's captured frame 40 is not the preview's frame 40"
[[ -s captured/audio.wav ]] || fail "the studio's capture has no audio.wav"
! compgen -G 'studio-capture.partial-*' >/dev/null || fail "the capture left its private folder: $(ls)"

# Undo back to the start gives the original bytes; redo gives them back.
cat >undo.txt <<SCRIPT
set STARDAT.count=300
text SCR1TXT ANOTHER TEXT
toggle COPPDAT
undo
undo
undo
save original
redo
save redone
SCRIPT
studio "$I" --script undo.txt || fail "undo session: $(cat err.txt)"
cmp -s original "$I" || fail "undoing every edit does not give the original bytes"
"$T" set "$I" STARDAT.count=300 -o count300 2>/dev/null
cmp -s redone count300 || fail "redo does not give the edit back"

# Undone edits leave the settings the frames are drawn with as they were:
# after a restart, frame 40 is the original intro's.
cat >undo-frames.txt <<SCRIPT
set STARDAT.count=300
set STARDAT.speed=3.5
toggle COPPDAT
set SBOBDAT.mode=13
undo
undo
undo
undo
restart
advance 40
screenshot undone.png
SCRIPT
studio "$I" --script undo-frames.txt || fail "undo frames session: $(cat err.txt)"
"$T" render "$I" -o original-frames/ --seconds 0.6 --seed 1 >/dev/null 2>&1 || fail "introtool render of the original"
[[ $(compare -metric AE original-frames/frame_00040.png undone.png null: 2>&1) == 0 ]] ||
    fail "after undoing every edit, frame 40 is not the original intro's"

# Refusals: introtool's one-line errors and exit codes, and the state stays
# as it was (the save after them is the original).
mkdir folder
head -c 300000 /dev/urandom >big.bmp
printf 'not a bitmap' >bad.bmp
cases=(
  "import LOG1IMG folder|16|not a regular file"
  "import LOG1IMG missing.bmp|3|cannot read"
  "import LOG1IMG big.bmp|10|does not fit"
  "import LOG1IMG bad.bmp|11|not accepted"
  "set STARDAT.nothing=1|8|unknown field"
  "set STARDAT.mode=nine|9|wrong type"
  "toggle NOBLOCK|7|unknown block"
  "jump 3|2|unknown command"
  "extract SBOBDAT out.bin|7|not a slot"
  "capture short.mp4 0|2|--seconds must be above 0"
  "capture nowhere/short.mp4 0.1|12|cannot write"
)
for c in "${cases[@]}"; do
    IFS='|' read -r command code text <<<"$c"
    printf '%s\nsave after\n' "$command" >refuse.txt
    rc=0
    studio "$I" --script refuse.txt || rc=$?
    [[ $rc == "$code" ]] || fail "'$command': exit code $rc, not $code"
    [[ $(wc -l <err.txt) == 1 ]] && grep -q "^studio: .*$text" err.txt || fail "'$command': $(cat err.txt)"
    cmp -s after "$I" || fail "'$command' changed the intro"
done

# A folder opens over the base executable and saves back to an executable;
"$T" export "$I" exported >/dev/null 2>&1
# Its music extracts as introtool extract writes it.
printf 'set STARDAT.mode=3\nsave fromfolder\nextract MUSIDAT music.xm\n' >folder.txt
studio exported --base "$I" --script folder.txt || fail "folder session: $(cat err.txt)"
"$T" set "$I" STARDAT.mode=3 -o mode3 2>/dev/null
cmp -s fromfolder mode3 || fail "an exported folder does not save as introtool set"
"$T" extract "$I" MUSIDAT viatool.xm 2>/dev/null
cmp -s music.xm viatool.xm || fail "the studio's extract differs from introtool extract"
# A web page of the edited intro is introtool web's page of the saved one
# (where the web build is made; without it, both refuse alike).
printf 'set STARDAT.mode=3\nweb page\n' >web.txt
rc=0
studio "$I" --script web.txt || rc=$?
if [[ -f "$(dirname "$T")/web/intro.wasm" ]]; then
    [[ $rc == 0 ]] || fail "the studio's web page: $(cat err.txt)"
    "$T" web mode3 -o viatool-page >/dev/null 2>&1 || fail "introtool web refused"
    for f in index.html intro.js intro.wasm; do cmp -s "page/$f" "viatool-page/$f" || fail "the studio's web page differs in $f"; done
else
    [[ $rc == 3 ]] && grep -q "scripts/build-web" err.txt || fail "web page without the web build: $rc $(cat err.txt)"
    [[ ! -e page ]] || fail "a web page was left without the web build"
fi
echo "studio scripted sessions: all checks passed"
