// Sound output of the web page: the pushed output (pushed_audio.h) over the
// browser's Web Audio. The page makes the audio context in its start click
// (browsers start sound only after one) as Module.audioContext; a script
// processor node plays the pushed blocks in order, silence when none is
// queued, and counts the frames it has played. Its callback runs on the
// page's one thread between frame callbacks.
//
// Test hook: when Module.audioRecord is an array, every pushed block is
// appended to it as an Int16Array of its samples (left, right, ...).
//
// The ring device of audio.h (the player's own audio thread) does not exist
// here: the page runs the pushed feed.
#include "platform/audio.h"
#include "platform/backend.h"

#include <emscripten.h>

namespace plat {

namespace {

EM_JS(int, OpenPageAudio, (int rate), {
    var AudioContextType = globalThis.AudioContext || globalThis.webkitAudioContext;
    var context = Module["audioContext"];
    if (!context) {
        if (!AudioContextType) return 0;
        try {
            context = new AudioContextType({sampleRate: rate});
        } catch (e) {
            return 0;
        }
        Module["audioContext"] = context;
    }
    var out = {queue: [], head: 0, pushed: 0, played: 0, node: null};
    // 2,048 frames per callback (43 ms at 48 kHz): large enough not to
    // starve when the page is busy, small against the 150 ms pushed ahead.
    var node = context.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(event) {
        var left = event.outputBuffer.getChannelData(0);
        var right = event.outputBuffer.getChannelData(1);
        var n = left.length, i = 0;
        while (i < n && out.queue.length) {
            var block = out.queue[0];
            var frames = block.length >> 1;
            while (i < n && out.head < frames) {
                left[i] = block[2 * out.head] / 32768;
                right[i] = block[2 * out.head + 1] / 32768;
                ++i;
                ++out.head;
            }
            if (out.head === frames) {
                out.queue.shift();
                out.head = 0;
            }
        }
        out.played += i;
        for (; i < n; ++i) left[i] = right[i] = 0;
    };
    node.connect(context.destination);
    out.node = node;
    Module["introAudio"] = out;
    if (context.state !== "running" && context.resume) context.resume().catch(function() {});
    return 1;
});

EM_JS(void, PushPageAudio, (const int16_t* samples, uint32_t frames), {
    var out = Module["introAudio"];
    if (!out) return;
    var block = HEAP16.slice(samples >> 1, (samples >> 1) + 2 * frames);
    out.queue.push(block);
    out.pushed += frames;
    if (Array.isArray(Module["audioRecord"])) Module["audioRecord"].push(block);
});

EM_JS(uint32_t, PageAudioAhead, (), {
    var out = Module["introAudio"];
    return out ? out.pushed - out.played : 0;
});

EM_JS(void, ClosePageAudio, (), {
    var out = Module["introAudio"];
    if (!out) return;
    out.node.onaudioprocess = null;
    out.node.disconnect();
    out.queue = [];
    Module["introAudio"] = null;
});

}  // namespace

bool OpenSystemPushedAudio() { return OpenPageAudio(int(kAudioRate)) != 0; }
void PushSystemAudio(const int16_t* samples, uint32_t frames) { PushPageAudio(samples, frames); }
uint32_t SystemPushedAudioFramesAhead() { return PageAudioAhead(); }
void CloseSystemPushedAudio() { ClosePageAudio(); }

// The ring device's system output: none in the page.
struct SystemAudio {};
SystemAudio* OpenSystemAudio() { return nullptr; }
bool PlaySystemAudio(SystemAudio*, const std::atomic<uint32_t>*, uint32_t) { return false; }
uint64_t SystemAudioBytesPlayed(SystemAudio*) { return 0; }
void CloseSystemAudio(SystemAudio*) {}

}  // namespace plat
