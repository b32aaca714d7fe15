"""End-to-end tests of the intro in a web page: `introtool web` makes the
page, headless Chromium plays it from 127.0.0.1 with the test hook that
page_runner.py puts in as it serves the page, and what the hook reports is
compared with the desktop's capture of the same intro.

    web_page_test.py BUILD_DIR

Exit code 0 when every check passes, 1 when one fails, 77 (skipped) when the
web build (scripts/build-web) or Chromium is missing; the refusal without a
web build is checked in any case.
"""
import base64
import io
import os
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_runner  # noqa: E402

from PIL import Image  # noqa: E402
import numpy as np  # noqa: E402

SKIP = 77
SEED = 7
CAPTURED = (1, 60)   # frames read back from the canvas
LAST_FRAME = 90      # Escape is pressed after this frame

# A frame of the page against the desktop's frame: the two renderers
# (SwiftShader in Chromium, Mesa's llvmpipe on the desktop) place polygon
# edges and round texture filtering a little differently, and the page builds
# mipmaps in the browser from the full-size picture where GLU scales it to a
# power of two first; wide lines are quads there. So a few pixels along edges
# differ, by up to a full step; everything else matches within a few units.
# The frames match when the mean difference is below kMeanLimit units and at
# most kOutlierShare of the pixels differ by more than kOutlierUnits in some
# channel. A frame drawn one step early or late, or with an effect missing,
# fails both by far.
kMeanLimit = 1.0
kOutlierUnits = 32
kOutlierShare = 0.005

# An edit that shows in every frame and uses what the page draws another
# way: wide copper lines, mask frames and the curtain's lines (quads there),
# the rows the mirror copies one by one at fractional offsets (through a
# texture there), and, with the textured plane that covers them in the
# shipped intro off, the first pass: logo 1 and the background's bars
# (sprites without a texture, which WebGL alone would draw black).
EDIT = [
    "DTEXDAT.on=0",
    "MSK1DAT.y=100", "MSK1DAT.w=300", "MSK1DAT.h=300", "MSK1DAT.red=0.2", "MSK1DAT.green=1", "MSK1DAT.alpha=0.6",
    "COPPDAT.on=1", "COPPDAT.mode=1", "COPPDAT.thickness=20", "COPPDAT.speedR=3", "COPPDAT.borders=1",
    "COPPDAT.borderR=1", "COPPDAT.borderG=1", "COPPDAT.borderB=1",
    "MSK2DAT.x=100", "MSK2DAT.y=150", "MSK2DAT.w=300", "MSK2DAT.h=200", "MSK2DAT.red=1", "MSK2DAT.green=0.5",
    "MSK2DAT.alpha=0.8",
    "MIRRDAT.mode=2",
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def run(*args, **kwargs):
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, **kwargs)


def decode_png(data_url):
    return np.asarray(Image.open(io.BytesIO(base64.b64decode(data_url.split(",", 1)[1]))).convert("RGB")).astype(int)


def frames_match(page, desktop, what):
    if not check(page.shape == desktop.shape, f"{what}: size {page.shape} against {desktop.shape}"):
        return
    difference = np.abs(page - desktop)
    mean = difference.mean()
    outliers = (difference.max(axis=2) > kOutlierUnits).mean()
    print(f"{what}: mean difference {mean:.3f}, {outliers * 100:.3f}% of pixels beyond {kOutlierUnits}")
    check(mean < kMeanLimit and outliers <= kOutlierShare,
          f"{what}: differs from the desktop frame (mean {mean:.3f}, {outliers * 100:.3f}% beyond {kOutlierUnits})")


def capture(introtool, intro, folder):
    """The desktop's frames and sound of `intro` for the page's run."""
    seconds = (LAST_FRAME + 10) * 15 / 1000
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    result = run(introtool, "render", intro, "-o", str(folder) + "/", "--seed", SEED, "--seconds", seconds, env=env)
    if not check(result.returncode == 0, f"desktop capture of {intro}: {result.stderr.strip()}"):
        return None
    return folder


def play(site, extra=""):
    """Starts with the 800 x 600 button, reads frames back, ends with Escape."""
    query = f"autostart=window&seed={SEED}&capture={','.join(map(str, CAPTURED))}&end={LAST_FRAME}{extra}"
    return page_runner.serve_and_run(str(site), query)


def main():
    build = os.path.abspath(sys.argv[1])
    introtool = os.path.join(build, "introtool")
    intro = os.path.join(build, "intro")
    work = tempfile.mkdtemp(prefix="intro-web-test-")
    try:
        # Without the web build: one line naming what to build.
        result = run(introtool, "web", intro, "-o", os.path.join(work, "none"), "--web", os.path.join(work, "absent"))
        check(result.returncode == 3 and "scripts/build-web" in result.stderr and result.stderr.count("\n") == 1,
              f"introtool web without a web build: code {result.returncode}, {result.stderr!r}")
        check(not os.path.exists(os.path.join(work, "none")), "introtool web without a web build left a folder")

        if not os.path.isfile(os.path.join(build, "web", "intro.wasm")):
            print("skipped: no web build (scripts/build-web)")
            return 1 if failures else SKIP
        if not page_runner.find_chromium():
            print("skipped: chromium is not installed")
            return 1 if failures else SKIP

        # The page of the built intro; its intro.wasm carries the image.
        site = os.path.join(work, "site")
        result = run(introtool, "web", intro, "-o", site)
        check(result.returncode == 0, f"introtool web: {result.stderr.strip()}")
        check(sorted(os.listdir(site)) == ["index.html", "intro.js", "intro.wasm"], f"page files: {os.listdir(site)}")
        with open(os.path.join(site, "index.html"), "rb") as f:
            page = f.read()
        check(b"URLSearchParams" not in page and b"report" not in page, "the shipped page carries a test hook")
        shown = run(introtool, "show", os.path.join(site, "intro.wasm"))
        check(shown.returncode == 0 and "MIRRDAT" in shown.stdout, f"introtool show on the page's intro.wasm: {shown.stderr}")

        desktop = capture(introtool, intro, os.path.join(work, "desktop"))
        # Played twice ("Play again"): the second run starts afresh.
        report = play(site, "&record=1&runs=2")
        check(report["errors"] == [], f"console errors: {report['errors']}")
        gl_errors = [line for line in report["browserConsole"] if "WebGL" in line or "GL_INVALID" in line]
        check(gl_errors == [], f"WebGL errors: {gl_errors[:5]}")
        check(report["ended"] and report.get("runs") == 2, f"Escape did not end both runs: {report.get('runs')}")
        check(report.get("playAgainShown"), "no \"Play again\" button after the end")
        # Two blank flips at the start, then frames 1 ... LAST_FRAME; the
        # browser may draw one more before the Escape key is seen.
        check(LAST_FRAME + 2 <= report.get("swaps", 0) <= LAST_FRAME + 3, f"flips before the end: {report.get('swaps')}")
        check(report["audioPlayed"] > 0, "the page's audio clock did not advance")
        if desktop:
            for frame in CAPTURED:
                if check(str(frame) in report["frames"], f"frame {frame} was not read back"):
                    reference = np.asarray(Image.open(os.path.join(desktop, f"frame_{frame:05d}.png")).convert("RGB"))
                    frames_match(decode_png(report["frames"][str(frame)]), reference.astype(int), f"frame {frame}")
            with wave.open(os.path.join(desktop, "audio.wav")) as wav:
                offline = wav.readframes(wav.getnframes())
            pushed = base64.b64decode(report.get("audio", ""))
            shared = min(len(pushed), len(offline))
            check(shared >= 48000 * 4 // 2, f"only {shared} bytes of sound were handed to the browser")
            check(pushed[:shared] == offline[:shared], "the page's sound differs from the offline render")

        # The full-screen button: the same intro, the page's full screen.
        full = page_runner.serve_and_run(site, f"autostart=full&seed={SEED}&end=10")
        check(full["errors"] == [] and full["ended"], f"full screen start: {full['errors']}, ended {full['ended']}")

        # An edited intro: its page shows the edit as the desktop draws it.
        edited = os.path.join(work, "edited-intro")
        result = run(introtool, "set", intro, *EDIT, "-o", edited)
        check(result.returncode == 0, f"introtool set: {result.stderr.strip()}")
        edited_site = os.path.join(work, "edited-site")
        result = run(introtool, "web", edited, "-o", edited_site)
        check(result.returncode == 0, f"introtool web of the edited intro: {result.stderr.strip()}")
        shown = run(introtool, "show", os.path.join(edited_site, "intro.wasm"))
        check("thickness  float 20.0" in shown.stdout, "the edited page's intro.wasm does not carry the edit")
        # set and import work on a page's intro.wasm: the same edit made there
        # gives the edited page's intro.wasm byte for byte.
        wasm_set = os.path.join(work, "set.wasm")
        result = run(introtool, "set", os.path.join(site, "intro.wasm"), *EDIT, "-o", wasm_set)
        check(result.returncode == 0, f"introtool set on intro.wasm: {result.stderr.strip()}")
        with open(wasm_set, "rb") as a, open(os.path.join(edited_site, "intro.wasm"), "rb") as b:
            check(a.read() == b.read(), "set on the page's intro.wasm differs from the edited intro's page")
        text = os.path.join(work, "scroll.txt")
        with open(text, "w") as f:
            f.write("HELLO FROM THE PAGE")
        wasm_import = os.path.join(work, "import.wasm")
        result = run(introtool, "import", os.path.join(site, "intro.wasm"), "SCR2TXT", text, "-o", wasm_import)
        shown = run(introtool, "show", wasm_import)
        check(result.returncode == 0 and '"HELLO FROM THE PAGE"' in shown.stdout,
              f"introtool import on intro.wasm: {result.stderr.strip()} {shown.stderr.strip()}")

        edited_desktop = capture(introtool, edited, os.path.join(work, "edited-desktop"))
        edited_report = play(edited_site)
        check(edited_report["errors"] == [], f"console errors (edited): {edited_report['errors']}")
        gl_errors = [line for line in edited_report["browserConsole"] if "WebGL" in line or "GL_INVALID" in line]
        check(gl_errors == [], f"WebGL errors (edited): {gl_errors[:5]}")
        if edited_desktop and str(CAPTURED[-1]) in edited_report["frames"]:
            frame = CAPTURED[-1]
            page = decode_png(edited_report["frames"][str(frame)])
            reference = np.asarray(Image.open(os.path.join(edited_desktop, f"frame_{frame:05d}.png")).convert("RGB"))
            frames_match(page, reference.astype(int), f"edited frame {frame}")
            if str(frame) in report["frames"]:
                unedited = decode_png(report["frames"][str(frame)])
                check(np.abs(page - unedited).mean() > 5, "the edited page looks like the unedited one")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("all web page checks passed" if not failures else f"{len(failures)} web page checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
