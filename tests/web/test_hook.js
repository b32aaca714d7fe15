// The test runner's hook in the intro's web page (page_runner.py puts it
// into index.html as it serves the page, after the page's own script and
// before intro.js; shipped pages carry none). It acts only when the address
// asks for a report: ?seed=S seeds the random numbers as the capture's
// --seed does; capture=N,M reads those frames back from the canvas; end=N
// presses Escape after frame N; record=1 keeps the sound blocks handed to
// the browser; autostart=window or full clicks that button once the page is
// ready, and runs=N plays the intro N times through "Play again" (the
// frames are of the last run); report=PATH posts all of it, with the
// console's errors and the frame times (ms spent in the frame's callback up
// to its flip, and the page's clock at the flip), as JSON to PATH when the
// intro ends. Frame N is the picture of the (N + 2)th flip: the first two
// are the blank ones of the start.
(function () {
  var query = new URLSearchParams(location.search);
  if (!query.has("report")) return;
  var report = { errors: [], frames: {}, frameMs: [], audioPlayed: 0, ended: false };
  var oldError = console.error;
  console.error = function () {
    report.errors.push(Array.prototype.join.call(arguments, " "));
    oldError.apply(console, arguments);
  };
  // An uncaught error ends the run: the report goes at once.
  function fail(text) {
    report.errors.push(text);
    fetch(query.get("report"), { method: "POST", body: JSON.stringify(report) });
  }
  window.addEventListener("error", function (event) {
    fail(String(event.message) + (event.error && event.error.stack ? "\n" + event.error.stack : ""));
  });
  window.addEventListener("unhandledrejection", function (event) {
    fail(String(event.reason) + (event.reason && event.reason.stack ? "\n" + event.reason.stack : ""));
  });
  if (query.has("seed")) Module.introSeed = Number(query.get("seed"));
  if (query.get("record") === "1") Module.audioRecord = [];
  var capture = (query.get("capture") || "").split(",").filter(Boolean).map(Number);
  var end = Number(query.get("end") || 0);
  var swaps = 0;
  Module.onSwap = function (callbackMs) {
    swaps += 1;
    var frame = swaps - 2;
    if (frame < 1) return;
    report.frameMs.push([callbackMs, performance.now()]);
    if (Module.introAudio) report.audioPlayed = Module.introAudio.played;
    if (capture.indexOf(frame) >= 0) report.frames[frame] = Module.canvas.toDataURL("image/png");
    if (end && frame === end) {
      var escape = new KeyboardEvent("keydown", { key: "Escape", code: "Escape", bubbles: true });
      Object.defineProperty(escape, "keyCode", { get: function () { return 27; } });
      setTimeout(function () { window.dispatchEvent(escape); }, 0);
    }
  };
  var runs = Number(query.get("runs") || 1);
  var pageEnd = Module.onIntroEnd;
  Module.onIntroEnd = function () {
    pageEnd();
    report.runs = (report.runs || 0) + 1;
    if (report.runs < runs) {
      // "Play again", then the same start button once more.
      swaps = 0;
      if (Module.audioRecord) Module.audioRecord = [];
      setTimeout(function () {
        document.getElementById("play-again").click();
        document.getElementById(query.get("autostart")).click();
      }, 0);
      return;
    }
    report.ended = true;
    report.playAgainShown = !document.getElementById("again").hidden;
    report.swaps = swaps;
    if (Module.audioRecord) {
      var total = 0;
      Module.audioRecord.forEach(function (block) { total += block.length; });
      var all = new Int16Array(total), at = 0;
      Module.audioRecord.forEach(function (block) { all.set(block, at); at += block.length; });
      var bytes = new Uint8Array(all.buffer), text = "";
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      report.audio = btoa(text);
    }
    fetch(query.get("report"), { method: "POST", body: JSON.stringify(report) });
  };
  var pageReady = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    pageReady();
    var start = query.get("autostart");
    if (start) document.getElementById(start).click();
  };
})();

