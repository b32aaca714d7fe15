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
#include <filesystem>

#include "driver/intro.h"
#include "platform/audio.h"
#include "player/player.h"
#include "render/gl.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "tools/common/files.h"
#include "tools/gallery/png_writer.h"
#include "tools/introtool/intro_file.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr int kFramePeriodMs = 15;
constexpr int kAudioFramesPerVideoFrame = int(plat::kAudioRate) * kFramePeriodMs / 1000;   // 720

// A little-endian WAV header for `frames` frames of 16-bit stereo at 48 kHz.
std::vector<uint8_t> WavHeader(uint64_t frames) {
    std::vector<uint8_t> out(44);
    uint32_t data = uint32_t(std::min<uint64_t>(frames * 4, 0xFFFFFFFFull - 36));
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i)); };
    auto put16 = [&](size_t at, uint16_t v) { out[at] = uint8_t(v), out[at + 1] = uint8_t(v >> 8); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, plat::kAudioRate);
    put32(28, plat::kAudioRate * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, data);
    return out;
}

// Writes the intro's music for `frames` audio frames as a WAV to the open
// output, block by block (silence when its music is off, does not load or
// ends).
Status WriteMusic(const uint8_t* image, uint64_t frames, OutputFile* out) {
    std::vector<uint8_t> header = WavHeader(frames);
    if (Status s = WriteOutputBytes(out, header.data(), header.size()); !s.ok()) return s;
    const cfg::BlockInfo& music = cfg::kBlocks[cfg::FindBlock("MUSISTT")];
    bool playing = false;
    if (cfg::LoadInt(image + cfg::FieldOffset(music, 1)) != 0) {
        cfg::Slot slot = cfg::SlotOf(image, "MUSIDAT");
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

// Capture state for the frame hook.
struct Capture {
    const RenderOptions* options;
    int frames;
    std::vector<uint8_t> rgb;      // 800 x 600 x 3, as read (rows bottom to top)
    std::vector<uint8_t> scaled;   // width x height x 3, rows top to bottom
    plat::PipedProgram* encoder = nullptr;   // ffmpeg, or nullptr for PNG frames
    std::string folder;
    bool failed = false;
    std::string error;
};

void ScaleFrame(Capture* c) {
    int w = c->options->width, h = c->options->height;
    c->scaled.resize(size_t(w) * h * 3);
    if (w == 800 && h == 600) {   // full size: the rows turned top to bottom
        for (int y = 0; y < h; ++y)
            std::memcpy(&c->scaled[size_t(y) * 800 * 3], &c->rgb[size_t(599 - y) * 800 * 3], 800 * 3);
        return;
    }
    for (int y = 0; y < h; ++y) {
        int y0 = y * 600 / h, y1 = std::max(y0 + 1, (y + 1) * 600 / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * 800 / w, x1 = std::max(x0 + 1, (x + 1) * 800 / w);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const uint8_t* p = &c->rgb[(size_t(599 - sy) * 800 + sx) * 3];
                    sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
                }
            uint8_t* q = &c->scaled[(size_t(y) * w + x) * 3];
            for (int k = 0; k < 3; ++k) q[k] = uint8_t((sum[k] + n / 2) / n);
        }
    }
}

void CaptureFrame(int frameNumber, void* user) {
    auto* c = static_cast<Capture*>(user);
    if (c->failed) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, c->rgb.data());
    ScaleFrame(c);
    if (c->encoder) {
        if (!plat::WriteToProgram(c->encoder, c->scaled.data(), c->scaled.size())) {
            c->failed = true;
            c->error = "ffmpeg stopped taking frames";
            return;
        }
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frameNumber);
        if (!catalog::WritePng(c->folder + "/" + name, c->options->width, c->options->height, c->scaled, &c->error))
            c->failed = true;
    }
    if (c->options->progress) {
        int width = 40, done = frameNumber * width / c->frames;
        std::fprintf(stderr, "\r[%s%s] %d/%d frames", std::string(size_t(done), '#').c_str(),
                     std::string(size_t(width - done), '.').c_str(), frameNumber, c->frames);
        if (frameNumber == c->frames) std::fprintf(stderr, "\n");
    }
}

}  // namespace

Status RenderIntro(const RenderOptions& options) {
    IntroFile intro;
    if (Status s = LoadIntro(options.intro, &intro); !s.ok()) return s;
    if (!(options.seconds > 0 && options.seconds <= 3600))
        return Fail(Error::Usage, options.out, "--seconds must be above 0 and at most 3600");
    if (options.width < 16 || options.height < 16 || options.width > 800 || options.height > 600 ||
        options.width % 2 || options.height % 2)
        return Fail(Error::Usage, options.out, "--size must be even, from 16 x 16 up to 800 x 600");

    int frames = std::max(1, int(std::lround(options.seconds * 1000.0 / kFramePeriodMs)));
    uint64_t audioFrames = uint64_t(frames) * kAudioFramesPerVideoFrame;

    std::error_code code;
    bool toFolder = fs::is_directory(options.out, code) || (!options.out.empty() && options.out.back() == '/');
    std::string folder = options.out;
    if (!toFolder && !plat::FindProgram("ffmpeg")) {
        folder = fs::path(options.out).replace_extension().string();
        Warn(options.out, "ffmpeg is not installed; writing PNG frames and a WAV to " + folder + "/ instead");
        toFolder = true;
    }

    Capture capture;
    capture.options = &options;
    capture.frames = frames;
    capture.rgb.resize(800 * 600 * 3);
    // Everything is made under temporary names beside the output: a folder
    // whose files move into place at the end, or the MP4 and the WAV that
    // ffmpeg reads (removed at the end).
    OutputFolder frameFolder;
    OutputFile video, wav;
    // From here a signal ends the run at the next frame, as Escape does (or
    // stops it before the intro starts), and what was made is removed.
    struct SignalsDeferred {
        SignalsDeferred() { DeferSignals([] { plat::InjectEscape(); }); }
        ~SignalsDeferred() { DeferSignals(nullptr); }
    } deferred;
    auto abandon = [&] {
        AbandonOutputFolder(&frameFolder);
        AbandonOutput(&video);
        AbandonOutput(&wav);
    };
    if (toFolder) {
        if (Status s = BeginOutputFolder(folder, &frameFolder); !s.ok()) return s;
        capture.folder = frameFolder.temporary;
        Status s = BeginOutput(frameFolder.temporary + "/audio.wav", &wav);
        if (s.ok()) s = WriteMusic(intro.image(), audioFrames, &wav);
        if (s.ok()) s = FinishOutput(&wav);
        if (!s.ok()) {
            abandon();
            return Fail(Error::CannotWrite, folder, Message(s));
        }
    } else {
        Status s = BeginOutput(options.out, &wav);
        if (s.ok()) s = WriteMusic(intro.image(), audioFrames, &wav);
        if (s.ok()) s = BeginOutput(options.out, &video);
        if (!s.ok()) {
            abandon();
            return s;
        }
        std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
        // Arguments go to ffmpeg as they are: no shell sees the file names.
        // It writes over the temporary that was made for it.
        std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size,
                                         "-framerate", "200/3", "-i", "pipe:0", "-f", "wav", "-i", wav.temporary,
                                         "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "superfast", "-crf", "18",
                                         "-c:a", "aac", "-b:a", "192k", "-f", "mp4", video.temporary};
        capture.encoder = plat::StartPipedProgram(args);
        if (!capture.encoder) {
            abandon();
            return Fail(Error::RenderFailed, options.out, "cannot start ffmpeg");
        }
    }

    drv::IntroOptions run;
    run.runtime.offscreen = true;
    run.runtime.virtualClock = true;
    run.runtime.clockStartMs = 0;
    run.runtime.presetAnswer = plat::kAnswerNo;
    run.runtime.seeded = true;
    run.runtime.randomSeed = options.seed;
    run.image = intro.image();
    run.frameLimit = frames;
    run.playMusic = false;
    run.afterFrame = CaptureFrame;
    run.user = &capture;
    if (int signal = ReceivedSignal()) {
        if (capture.encoder) plat::FinishPipedProgram(capture.encoder);
        abandon();
        return Fail(Error::Interrupted, options.out, SignalName(signal));
    }
    drv::RunIntro(run);
    bool drawn = drv::State().framesDrawn == frames;
    int signal = ReceivedSignal();

    Status status;
    if (!toFolder) {
        const int exitCode = plat::FinishPipedProgram(capture.encoder);
        if (signal) status = Fail(Error::Interrupted, options.out, SignalName(signal));
        else if (!drawn) status = Fail(Error::RenderFailed, options.out, "the intro could not be run offscreen");
        else if (capture.failed) status = Fail(Error::RenderFailed, options.out, capture.error);
        else if (exitCode != 0) status = Fail(Error::RenderFailed, options.out, "ffmpeg failed");
        else status = FinishOutput(&video);
    } else {
        if (signal) status = Fail(Error::Interrupted, folder, SignalName(signal));
        else if (!drawn) status = Fail(Error::RenderFailed, folder, "the intro could not be run offscreen");
        else if (capture.failed) status = Fail(Error::CannotWrite, folder, capture.error);
        else status = FinishOutputFolder(&frameFolder);
    }
    abandon();
    return status;
}

}  // namespace tool
