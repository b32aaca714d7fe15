"""Runs a web page of the intro in headless Chromium and collects what the
test hook reports.

serve_and_run(folder, query) serves `folder` from 127.0.0.1 on a free port
with a small HTTP server that puts the test hook (test_hook.js) into
index.html as it serves it (shipped pages carry none) and takes the page's
POSTed report, opens
index.html?<query>&report=/report in headless Chromium (software WebGL
through SwiftShader, sound allowed without a gesture), and returns the
report as a dict (with "browserConsole": the console lines of Chromium's
own log, where WebGL's errors show), or raises RuntimeError when none comes
in time.
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import urllib.parse

HOOK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "test_hook.js")
# The hook goes after the page's own script, before the intro's: it wraps
# the page's Module callbacks before the runtime calls them.
INTRO_SCRIPT = b'<script src="intro.js"></script>'

CHROMIUM_FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--use-gl=angle",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    "--window-size=800,600",
    "--enable-logging=stderr",
    "--log-level=0",
]


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def page_with_hook(page):
    """index.html's bytes with the test hook inserted before intro.js."""
    if page.count(INTRO_SCRIPT) != 1:
        raise RuntimeError("index.html does not load intro.js once; cannot put the test hook in")
    with open(HOOK, "rb") as f:
        hook = f.read()
    return page.replace(INTRO_SCRIPT, b"<script>\n" + hook + b"</script>\n" + INTRO_SCRIPT)


class _Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path not in ("/", "/index.html"):
            return super().do_GET()
        with open(os.path.join(self.directory, "index.html"), "rb") as f:
            body = page_with_hook(f.read())
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.server.report = body
        self.send_response(204)
        self.end_headers()
        self.server.got_report.set()

    def end_headers(self):
        # The page is loaded fresh every time.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def guess_type(self, path):
        if str(path).endswith(".wasm"):
            return "application/wasm"
        return super().guess_type(path)

    def log_message(self, *args):
        pass


def serve_and_run(folder, query, timeout=120):
    chromium = find_chromium()
    if not chromium:
        raise RuntimeError("chromium is not installed")
    handler = functools.partial(_Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.report = None
    server.got_report = threading.Event()
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    port = server.server_address[1]
    profile = tempfile.mkdtemp(prefix="intro-web-chromium-")
    url = f"http://127.0.0.1:{port}/index.html?{query}&report=/report"
    log = open(os.path.join(profile, "chromium.log"), "w+")
    browser = subprocess.Popen([chromium, *CHROMIUM_FLAGS, f"--user-data-dir={profile}", url],
                               stdout=log, stderr=subprocess.STDOUT)
    try:
        if not server.got_report.wait(timeout):
            log.seek(0)
            tail = log.read()[-3000:]
            raise RuntimeError(f"no report from the page within {timeout} s; chromium said:\n{tail}")
        report = json.loads(server.report)
        # What the browser itself wrote to the page's console (WebGL errors
        # among them), from Chromium's log.
        log.seek(0)
        report["browserConsole"] = [line for line in log.read().splitlines() if ":CONSOLE" in line]
        return report
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        server.shutdown()
        server.server_close()
        log.close()
        shutil.rmtree(profile, ignore_errors=True)
