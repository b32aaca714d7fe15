// `introtool render`: captures an intro to video. The intro's own start-up and
// frame loop run offscreen on the virtual clock (a frame every 15 ms of
// virtual time, the best the real pacing gives), and its music is rendered
// through the player's offline path, so frame k (from 0) starts at audio
// frame 720 k at 48 kHz. Output: an MP4 (H.264 + AAC) through the ffmpeg
// program, or PNG frames and a WAV when OUT is a folder or ffmpeg is missing.
// Offscreen is the runtime's: SDL's offscreen video driver on Linux, a
// window that is never shown with its WGL context on Windows.
#include "tools/introtool/render.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "driver/intro.h"
#include "formats/wav_header.h"
#include "platform/audio.h"
#include "player/player.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "render/display.h"
#include "tools/common/files.h"
#include "tools/common/png_writer.h"
#include "tools/introtool/intro_file.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr int kFramePeriodMs = 15;
constexpr int kAudioFramesPerVideoFrame = int(plat::kAudioRate) * kFramePeriodMs / 1000;   // 720

// Writes the intro's music for `frames` audio frames as a WAV to the open
// output, block by block (silence when its music is off, does not load or
// ends).
Status WriteMusic(const uint8_t* image, uint64_t frames, OutputFile* out) {
    const auto header = fmt::WavHeader(plat::kAudioRate, 2, frames);   // 16-bit stereo
    if (Status s = WriteOutputBytes(out, header.data(), header.size()); !s.ok()) return s;
    bool playing = false;
    if (cfg::BlockOn(image, cfg::Block(cfg::BlockId::Music))) {
        cfg::Slot slot = cfg::SlotOf(image, cfg::BlockId::Module);
        playing = xm::StartRender(slot.data, slot.size, xm::FLAG_FROM_MEMORY) != 0;
    }
    int16_t block[2 * xm::kBlockFrames];
    Status status;
    for (uint64_t at = 0; at < frames && status.ok(); at += xm::kBlockFrames) {
        if (playing && !xm::RenderBlock(block)) playing = false;
        if (!playing) std::memset(block, 0, sizeof block);
        uint64_t n = std::min<uint64_t>(xm::kBlockFrames, frames - at);
        status = WriteOutputBytes(out, block, size_t(n) * 4);   // little-endian, as WAV
    }
    xm::StopModule();
    return status;
}

// A signal's name for the one-line error (the C library's names are not
// everywhere).
std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "interrupted";
    case SIGTERM: return "terminated";
#if defined(SIGHUP)
    case SIGHUP: return "hung up";
#endif
    default: return "signal " + std::to_string(signal);
    }
}

// Frames travel from the intro's thread to the writers through a few
// buffers, so the intro draws frame k+1 while frame k is turned, sent to the
// encoder or compressed. Frames are read as BGRA (the frame buffer's own
// layout, a straight copy) with rows bottom to top.
constexpr int kFrameBuffers = 4;
constexpr size_t kFrameBytes = size_t(800) * 600 * 4;

struct QueuedFrame {
    std::vector<uint8_t> bgra;
    int number = 0;
};

// Capture state for the frame hook and the writers.
struct Capture {
    const RenderOptions* options;
    int frames;
    plat::PipedProgram* encoder = nullptr;   // ffmpeg, or nullptr for PNG frames
    std::string folder;

    QueuedFrame buffers[kFrameBuffers];
    std::mutex lock;
    std::condition_variable changed;
    std::deque<int> free, ready;   // buffer indices; ready in frame order
    bool closing = false;          // no more frames will come
    bool failed = false;           // under lock
    std::string error;             // the first failure, under lock
};

// Frame `f` turned top to bottom and scaled to width x height, as RGB (for
// PNG) or BGRA (for the encoder). The full size is one copy per row; smaller
// sizes average the source pixels each output pixel covers.
void ScaleFrame(const std::vector<uint8_t>& bgra, int w, int h, bool rgb, std::vector<uint8_t>* out) {
    const int channels = rgb ? 3 : 4;
    out->resize(size_t(w) * h * channels);
    if (w == 800 && h == 600 && !rgb) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&(*out)[size_t(y) * 800 * 4], &bgra[size_t(599 - y) * 800 * 4], 800 * 4);
        return;
    }
    for (int y = 0; y < h; ++y) {
        int y0 = y * 600 / h, y1 = std::max(y0 + 1, (y + 1) * 600 / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * 800 / w, x1 = std::max(x0 + 1, (x + 1) * 800 / w);
            unsigned sum[3] = {0, 0, 0}, n = 0;   // blue, green, red
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = &bgra[(size_t(599 - sy) * 800 + sx) * 4];
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                }
            uint8_t* q = &(*out)[(size_t(y) * w + x) * channels];
            uint8_t b = uint8_t((sum[0] + n / 2) / n), g = uint8_t((sum[1] + n / 2) / n), r = uint8_t((sum[2] + n / 2) / n);
            if (rgb) q[0] = r, q[1] = g, q[2] = b;
            else q[0] = b, q[1] = g, q[2] = r, q[3] = 255;
        }
    }
}

void FailCapture(Capture* c, const std::string& error) {
    std::lock_guard<std::mutex> hold(c->lock);
    if (!c->failed) c->failed = true, c->error = error;
}

// A writer: takes read frames in order, turns them and hands them to ffmpeg
// (one writer, as frames must arrive in order) or writes them as PNG files
// (two writers, each file on its own).
void WriteFrames(Capture* c) {
    std::vector<uint8_t> scaled;
    std::string error;
    for (;;) {
        int index;
        {
            std::unique_lock<std::mutex> hold(c->lock);
            c->changed.wait(hold, [&] { return !c->ready.empty() || c->closing; });
            if (c->ready.empty()) return;
            index = c->ready.front();
            c->ready.pop_front();
        }
        QueuedFrame& frame = c->buffers[index];
        bool failed;
        {
            std::lock_guard<std::mutex> hold(c->lock);
            failed = c->failed;
        }
        if (!failed) {
            ScaleFrame(frame.bgra, c->options->width, c->options->height, c->encoder == nullptr, &scaled);
            if (c->encoder) {
                if (!plat::WriteToProgram(c->encoder, scaled.data(), scaled.size()))
                    FailCapture(c, "ffmpeg stopped taking frames");
            } else {
                char name[32];
                std::snprintf(name, sizeof name, "frame_%05d.png", frame.number);
                if (!WritePng(c->folder + "/" + name, c->options->width, c->options->height, scaled, &error))
                    FailCapture(c, error);
            }
        }
        {
            std::lock_guard<std::mutex> hold(c->lock);
            c->free.push_back(index);
        }
        c->changed.notify_all();
    }
}

// The frame hook: reads the drawn frame into a free buffer (waiting for one)
// and queues it for the writers.
void CaptureFrame(int frameNumber, void* user) {
    auto* c = static_cast<Capture*>(user);
    int index;
    {
        std::unique_lock<std::mutex> hold(c->lock);
        c->changed.wait(hold, [&] { return !c->free.empty(); });
        if (c->failed) return;
        index = c->free.front();
        c->free.pop_front();
    }
    QueuedFrame& frame = c->buffers[index];
    frame.number = frameNumber;
    gfx::ReadFrame(800, 600, frame.bgra.data(), gfx::PixelOrder::Bgra);
    {
        std::lock_guard<std::mutex> hold(c->lock);
        c->ready.push_back(index);
    }
    c->changed.notify_all();
    if (c->options->progress) {
        int width = 40, done = frameNumber * width / c->frames;
        std::fprintf(stderr, "\r[%s%s] %d/%d frames", std::string(size_t(done), '#').c_str(),
                     std::string(size_t(width - done), '.').c_str(), frameNumber, c->frames);
        if (frameNumber == c->frames) std::fprintf(stderr, "\n");
    }
}

// Starts the writers; StopWriters waits until every queued frame is written.
void StartWriters(Capture* c, std::vector<std::thread>* writers) {
    for (QueuedFrame& frame : c->buffers) frame.bgra.resize(kFrameBytes);
    for (int i = 0; i < kFrameBuffers; ++i) c->free.push_back(i);
    int count = c->encoder ? 1 : 2;
    for (int i = 0; i < count; ++i) writers->emplace_back(WriteFrames, c);
}

void StopWriters(Capture* c, std::vector<std::thread>* writers) {
    {
        std::lock_guard<std::mutex> hold(c->lock);
        c->closing = true;
    }
    c->changed.notify_all();
    for (std::thread& writer : *writers) writer.join();
    writers->clear();
}

// Everything a capture makes, under temporary names beside the output: a
// folder whose files move into place at the end, or the MP4 and the WAV
// that ffmpeg reads (removed at the end).
struct CaptureOutputs {
    bool toFolder = false;
    std::string folder;          // where PNG frames and audio.wav go
    OutputFolder frameFolder;
    OutputFile video, wav;

    void Abandon() {
        AbandonOutputFolder(&frameFolder);
        AbandonOutput(&video);
        AbandonOutput(&wav);
    }
};

Status CheckOptions(const RenderOptions& options) {
    if (!(options.seconds > 0 && options.seconds <= 3600))
        return Fail(Error::Usage, options.out, "--seconds must be above 0 and at most 3600");
    if (options.width < 16 || options.height < 16 || options.width > 800 || options.height > 600 ||
        options.width % 2 || options.height % 2)
        return Fail(Error::Usage, options.out, "--size must be even, from 16 x 16 up to 800 x 600");
    return {};
}

// A folder when OUT is one (or ends in '/'), or when ffmpeg is missing (OUT
// without its extension, with a warning); else the MP4.
void ChooseDestination(const RenderOptions& options, CaptureOutputs* outputs) {
    std::error_code code;
    outputs->toFolder = fs::is_directory(options.out, code) || (!options.out.empty() && options.out.back() == '/');
    outputs->folder = options.out;
    if (!outputs->toFolder && !plat::FindProgram("ffmpeg")) {
        outputs->folder = fs::path(options.out).replace_extension().string();
        Warn(options.out, "ffmpeg is not installed; writing PNG frames and a WAV to " + outputs->folder + "/ instead");
        outputs->toFolder = true;
    }
}

// The frame folder with its audio.wav written, ready for the frames.
Status BeginFolder(const uint8_t* image, uint64_t audioFrames, CaptureOutputs* outputs, Capture* capture) {
    if (Status s = BeginOutputFolder(outputs->folder, &outputs->frameFolder); !s.ok()) return s;
    capture->folder = outputs->frameFolder.temporary;
    Status s = BeginOutput(outputs->frameFolder.temporary + "/audio.wav", &outputs->wav);
    if (s.ok()) s = WriteMusic(image, audioFrames, &outputs->wav);
    if (s.ok()) s = FinishOutput(&outputs->wav);
    if (!s.ok()) return Fail(Error::CannotWrite, outputs->folder, Message(s));
    return {};
}

// The music as a temporary WAV and ffmpeg started on it, reading the frames
// from its standard input and writing the MP4's temporary.
Status BeginVideo(const RenderOptions& options, const uint8_t* image, uint64_t audioFrames, CaptureOutputs* outputs,
                  Capture* capture) {
    Status s = BeginOutput(options.out, &outputs->wav);
    if (s.ok()) s = WriteMusic(image, audioFrames, &outputs->wav);
    if (s.ok()) s = BeginOutput(options.out, &outputs->video);
    if (!s.ok()) return s;
    std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    // Arguments go to ffmpeg as they are: no shell sees the file names.
    // It writes over the temporary that was made for it.
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", size,
                                     "-framerate", "200/3", "-i", "pipe:0", "-f", "wav", "-i", outputs->wav.temporary,
                                     "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "superfast", "-crf", "18",
                                     "-c:a", "aac", "-b:a", "192k", "-f", "mp4", outputs->video.temporary};
    capture->encoder = plat::StartPipedProgram(args);
    if (!capture->encoder) return Fail(Error::RenderFailed, options.out, "cannot start ffmpeg");
    return {};
}

// Runs the intro offscreen on the virtual clock for the capture's frames,
// each handed to the writers. True when every frame was drawn.
bool RunCapture(const RenderOptions& options, const uint8_t* image, Capture* capture) {
    drv::IntroOptions run;
    run.runtime.offscreen = true;
    run.runtime.virtualClock = true;
    run.runtime.clockStartMs = 0;
    run.runtime.presetAnswer = plat::kAnswerNo;
    run.runtime.seeded = true;
    run.runtime.randomSeed = options.seed;
    run.image = image;
    run.frameLimit = capture->frames;
    run.playMusic = false;
    run.afterFrame = CaptureFrame;
    run.user = capture;
    std::vector<std::thread> writers;
    StartWriters(capture, &writers);
    drv::RunIntro(run);
    StopWriters(capture, &writers);
    return drv::State().framesDrawn == capture->frames;
}

// The outcome: the first of a signal, an intro that could not run, a
// writer's failure and ffmpeg's; else the outputs move into place.
Status FinishCapture(const RenderOptions& options, bool drawn, Capture* capture, CaptureOutputs* outputs) {
    int signal = ReceivedSignal();
    if (!outputs->toFolder) {
        const int exitCode = plat::FinishPipedProgram(capture->encoder);
        if (signal) return Fail(Error::Interrupted, options.out, SignalName(signal));
        if (!drawn) return Fail(Error::RenderFailed, options.out, "the intro could not be run offscreen");
        if (capture->failed) return Fail(Error::RenderFailed, options.out, capture->error);
        if (exitCode != 0) return Fail(Error::RenderFailed, options.out, "ffmpeg failed");
        return FinishOutput(&outputs->video);
    }
    if (signal) return Fail(Error::Interrupted, outputs->folder, SignalName(signal));
    if (!drawn) return Fail(Error::RenderFailed, outputs->folder, "the intro could not be run offscreen");
    if (capture->failed) return Fail(Error::CannotWrite, outputs->folder, capture->error);
    return FinishOutputFolder(&outputs->frameFolder);
}

}  // namespace

Status RenderIntro(const RenderOptions& options) {
    IntroFile intro;
    if (Status s = LoadIntro(options.intro, &intro); !s.ok()) return s;
    if (Status s = CheckOptions(options); !s.ok()) return s;
    int frames = std::max(1, int(std::lround(options.seconds * 1000.0 / kFramePeriodMs)));
    uint64_t audioFrames = uint64_t(frames) * kAudioFramesPerVideoFrame;

    CaptureOutputs outputs;
    ChooseDestination(options, &outputs);
    Capture capture;
    capture.options = &options;
    capture.frames = frames;
    // From here a signal ends the run at the next frame, as Escape does (or
    // stops it before the intro starts), and what was made is removed.
    struct SignalsDeferred {
        SignalsDeferred() { DeferSignals([] { plat::InjectEscape(); }); }
        ~SignalsDeferred() { DeferSignals(nullptr); }
    } deferred;
    Status begun = outputs.toFolder ? BeginFolder(intro.image(), audioFrames, &outputs, &capture)
                                    : BeginVideo(options, intro.image(), audioFrames, &outputs, &capture);
    if (!begun.ok()) {
        outputs.Abandon();
        return begun;
    }
    if (int signal = ReceivedSignal()) {
        if (capture.encoder) plat::FinishPipedProgram(capture.encoder);
        outputs.Abandon();
        return Fail(Error::Interrupted, options.out, SignalName(signal));
    }
    bool drawn = RunCapture(options, intro.image(), &capture);
    Status status = FinishCapture(options, drawn, &capture, &outputs);
    outputs.Abandon();
    return status;
}

}  // namespace tool
