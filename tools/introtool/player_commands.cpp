// introtool play and render-audio: the intro's module player driven from the
// command line. Both load the module into memory and hand it to the player
// as the intro does (memory source); play uses the live operations, and
// render-audio the offline path, which gives the bytes the device would get.
#include "tools/introtool/player_commands.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "formats/wav_header.h"
#include "platform/audio.h"
#include "platform/console.h"
#include "player/player.h"
#include "player/records.h"
#include "tools/common/files.h"

namespace tool {

namespace {

constexpr double kDefaultSeconds = 60;
constexpr double kMaxSeconds = 3600;   // a no-loop song that jumps back never ends

// A module file read for play and render-audio: far more than any module
// slot, far less than what would strain memory.
constexpr size_t kModuleLimit = 64u << 20;

Status LoadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    if (Status s = ReadInput(path, kModuleLimit, bytes); !s.ok()) return s;
    if (bytes->empty()) return Fail(Error::BadContent, path, "empty file");
    return {};
}

// The player loads it (a module the loader rejects is not one we can play).
Status CheckModule(const std::string& path, const std::vector<uint8_t>& bytes) {
    bool loads = xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY) != 0;
    xm::StopModule();
    if (!loads) return Fail(Error::BadContent, path, "not an XM module the player accepts");
    return {};
}

// --- WAV output ----------------------------------------------------------------
// The header of `frames` frames of the player's output (16-bit stereo).
std::array<uint8_t, fmt::kWavHeaderBytes> WavHeader(uint64_t frames) {
    return fmt::WavHeader(plat::kAudioRate, 2, frames);
}

// Where the WAV goes, written as it is rendered: memory does not grow with
// the length. A regular file (or a new one) is written through a temporary
// beside it, its header completed at the end, and renamed into place when
// complete; standard output and devices (/dev/null) are written directly,
// with a header that states `frames` given in advance.
struct WavSink {
    std::string path;
    bool direct = false;          // stdout or a device
    std::FILE* stream = nullptr;  // the direct output
    OutputFile file;              // the temporary of a regular file
    uint64_t frames = 0;
    bool failed = false;

    static bool IsDirect(const std::string& out) {
        struct stat st;
        return out == "-" || (stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
    }
    Status Open(const std::string& out, uint64_t knownFrames) {
        path = out;
        direct = IsDirect(out);
        const auto header = WavHeader(knownFrames);
        if (direct) {
            if (out == "-") plat::SetBinaryOutput();
            stream = out == "-" ? stdout : std::fopen(out.c_str(), "wb");
            if (!stream) return Fail(Error::CannotWrite, out, std::strerror(errno));
            failed = std::fwrite(header.data(), 1, header.size(), stream) != header.size();
            return {};
        }
        if (Status s = BeginOutput(out, &file); !s.ok()) return s;
        return WriteOutputBytes(&file, header.data(), header.size());
    }
    void Write(const int16_t* samples, uint32_t count) {
        frames += count;
        const auto* bytes = reinterpret_cast<const uint8_t*>(samples);   // little-endian, as WAV
        if (failed) return;
        if (direct) failed = std::fwrite(bytes, 1, count * 4, stream) != count * 4;
        else failed = !WriteOutputBytes(&file, bytes, count * 4).ok();
    }
    Status Finish() {
        if (direct) {
            bool ok = !failed && (stream == stdout ? std::fflush(stream) : std::fclose(stream)) == 0;
            stream = nullptr;
            return ok ? Status{} : Fail(Error::CannotWrite, path, "write failed");
        }
        if (failed) {
            Abandon();
            return Fail(Error::CannotWrite, path, "write failed");
        }
        const auto header = WavHeader(frames);
        if (lseek(file.fd, 0, SEEK_SET) != 0) {
            Abandon();
            return Fail(Error::CannotWrite, path, std::strerror(errno));
        }
        if (Status s = WriteOutputBytes(&file, header.data(), header.size()); !s.ok()) return s;
        return FinishOutput(&file);
    }
    void Abandon() {
        if (direct) {
            if (stream && stream != stdout) std::fclose(stream);
            stream = nullptr;
            return;
        }
        AbandonOutput(&file);
    }
};

// --- Row timeline --------------------------------------------------------------
struct Timeline {
    std::string text = "frame\torder\tpattern\trow\n";
    uint64_t blockStart = 0;
    bool enabled = false;
};

// Called by the block fill at each row start; it only appends to a string
// that has room reserved, in the tool's own thread.
void OnRowStart(void* user, uint32_t frameInBlock, uint32_t order, uint32_t pattern, uint32_t row) {
    auto* t = static_cast<Timeline*>(user);
    char line[64];
    int n = std::snprintf(line, sizeof line, "%llu\t%u\t%u\t%u\n",
                          static_cast<unsigned long long>(t->blockStart + frameInBlock), order, pattern, row);
    t->text.append(line, size_t(n));
}

// --- Song end of a render without looping ----------------------------------------
// A tracker's rule, not the intro player's: the song ends where it would
// start again, that is at the first row start that returns to a position
// already played (the end of the order list going back to the restart
// position, a Bxx or Dxx jump back), so the last row is heard in full. A
// pattern loop (E6x) returning within its pattern is not an end: the rows
// of its body count as not yet played again.
struct SongEnd {
    std::vector<bool> played = std::vector<bool>(size_t(xm::kMaxOrders) * xm::kMaxRows);
    int32_t lastOrder = -1, lastRow = -1;
    uint64_t blockStart = 0;              // frames rendered before the block being filled
    uint64_t frame = UINT64_MAX;          // where the song ends; UINT64_MAX until found
    Timeline* timeline = nullptr;         // also fed, when the row timeline is on
};

// Whether the row that just played holds a pattern loop jump (E6y, y > 0).
bool RowLoopsBack(int32_t order, int32_t row) {
    const xm::SongState& song = xm::Song();
    if (order < 0 || order >= song.songLength) return false;
    uint32_t pattern = song.orderTable[order];
    if (pattern >= uint32_t(song.patternSlots)) return false;
    const xm::PatternEntry& p = song.patterns[pattern];
    if (!p.cells || row < 0 || row >= p.rows) return false;
    const xm::Cell* cells = p.cells + size_t(row) * size_t(song.channels);
    for (int32_t ch = 0; ch < song.channels; ++ch)
        if (cells[ch].effect == xm::kEffectExtended && (cells[ch].parameter >> 4) == 6 && (cells[ch].parameter & 15))
            return true;
    return false;
}

void OnRowStartUntilRepeat(void* user, uint32_t frameInBlock, uint32_t order, uint32_t pattern, uint32_t row) {
    auto* end = static_cast<SongEnd*>(user);
    if (end->frame != UINT64_MAX) return;
    size_t at = size_t(order % xm::kMaxOrders) * xm::kMaxRows + row % xm::kMaxRows;
    bool patternLoop = int32_t(order) == end->lastOrder && int32_t(row) <= end->lastRow &&
                       RowLoopsBack(end->lastOrder, end->lastRow);
    if (patternLoop) {
        // The loop's rows play again: they are not yet played for this pass.
        for (int32_t r = int32_t(row); r <= end->lastRow; ++r)
            end->played[size_t(order % xm::kMaxOrders) * xm::kMaxRows + size_t(r)] = false;
    } else if (end->played[at]) {
        end->frame = end->blockStart + frameInBlock;
        return;
    }
    end->played[at] = true;
    end->lastOrder = int32_t(order);
    end->lastRow = int32_t(row);
    if (end->timeline) OnRowStart(end->timeline, frameInBlock, order, pattern, row);
}

// Frames a song renders without looping (up to `total`): until it would start
// again, as the render below ends it.
uint64_t NoLoopLength(const std::vector<uint8_t>& bytes, uint64_t total) {
    SongEnd end;
    xm::SetRowStartHook(OnRowStartUntilRepeat, &end);
    std::vector<int16_t> scratch(2 * xm::kBlockFrames);
    uint64_t done = 0;
    if (xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY))
        while (done < total && xm::RenderBlock(scratch.data())) {
            total = std::min(total, end.frame);
            done += std::min<uint64_t>(xm::kBlockFrames, total - done);
            end.blockStart = done;
        }
    xm::StopModule();
    xm::SetRowStartHook(nullptr, nullptr);
    return done;
}

void ShowProgress(double done, double total) {
    int width = 30, filled = int(width * std::min(done / total, 1.0));
    std::fprintf(stderr, "\r[%s%s] %5.1f / %.1f s", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), ' ').c_str(), done, total);
}

// --- Playing -------------------------------------------------------------------
std::atomic<bool> gInterrupted{false};
void OnSignal(int) { gInterrupted.store(true); }

// Keys from the console (a terminal, or a Windows console) for the duration
// of play; restores it.
struct RawTerminal {
    plat::ConsoleKeys* keys = plat::StartConsoleKeys();
    bool active = keys != nullptr;
    ~RawTerminal() { plat::StopConsoleKeys(keys); }
};

enum class Key { None, Pause, Previous, Next, Louder, Quieter, Quit };

Key ReadKey(const RawTerminal& terminal) {
    int c = plat::ReadConsoleKey(terminal.keys);
    if (c == plat::kKeyRight) return Key::Next;
    if (c == plat::kKeyLeft) return Key::Previous;
    switch (c) {
        case ' ': return Key::Pause;
        case '+': case '=': return Key::Louder;
        case '-': case '_': return Key::Quieter;
        case 'q': case 'Q': return Key::Quit;
        default: return Key::None;
    }
}

std::string Meter(uint32_t level) {
    // 0 ... 32,767 on a square-root scale, 12 steps.
    int steps = int(std::sqrt(double(level) / 32767.0) * 12 + 0.5);
    return std::string(size_t(steps), '|') + std::string(size_t(12 - steps), ' ');
}

}  // namespace

Status RenderAudio(const RenderAudioOptions& o) {
    if (o.seconds == 0 || o.seconds > kMaxSeconds || (o.seconds < 0 && o.seconds != -1))
        return Fail(Error::Usage, "", "--seconds takes a length above 0 and up to 3600");
    std::vector<uint8_t> bytes;
    Status status = LoadFile(o.module, &bytes);
    if (!status.ok()) return status;
    status = CheckModule(o.module, bytes);
    if (!status.ok()) return status;

    double seconds = o.seconds > 0 ? o.seconds : o.noLoop ? kMaxSeconds : kDefaultSeconds;
    uint64_t total = uint64_t(std::llround(seconds * plat::kAudioRate));
    const uint32_t flags = xm::FLAG_FROM_MEMORY;
    // A direct output states its length before the samples: a song that may
    // end early is rendered once without output to measure it.
    const uint64_t known = o.noLoop && WavSink::IsDirect(o.out) ? NoLoopLength(bytes, total) : total;
    WavSink sink;
    status = sink.Open(o.out, known);
    if (!status.ok()) return status;

    Timeline timeline;
    timeline.enabled = !o.rows.empty();
    if (timeline.enabled) {
        timeline.text.reserve(1 << 20);
        xm::SetRowStartHook(OnRowStart, &timeline);
    }
    // Without looping the song plays on until it would start again (SongEnd).
    SongEnd songEnd;
    if (o.noLoop) {
        songEnd.timeline = timeline.enabled ? &timeline : nullptr;
        xm::SetRowStartHook(OnRowStartUntilRepeat, &songEnd);
    }
    if (!xm::StartRender(bytes.data(), uint32_t(bytes.size()), flags)) {
        xm::SetRowStartHook(nullptr, nullptr);
        sink.Abandon();
        return Fail(Error::BadContent, o.module, "not an XM module the player accepts");
    }
    std::vector<int16_t> block(2 * xm::kBlockFrames);
    uint64_t done = 0;
    while (done < total && xm::RenderBlock(block.data())) {
        total = std::min(total, songEnd.frame);
        uint32_t count = uint32_t(std::min<uint64_t>(xm::kBlockFrames, total - done));
        sink.Write(block.data(), count);
        done += count;
        timeline.blockStart = done;
        songEnd.blockStart = done;
        if (o.progress && (done / xm::kBlockFrames) % 16 == 0) ShowProgress(double(done) / plat::kAudioRate, seconds);
    }
    xm::StopModule();
    xm::SetRowStartHook(nullptr, nullptr);
    if (o.progress) std::fprintf(stderr, "\n");

    if (timeline.enabled) {
        // Row starts in the part of the last block that was cut off are not heard.
        std::string text;
        size_t start = 0;
        while (start < timeline.text.size()) {
            size_t end = timeline.text.find('\n', start) + 1;
            std::string line = timeline.text.substr(start, end - start);
            if (start == 0 || std::stoull(line) < done) text += line;
            start = end;
        }
        if (Status s = WriteOutput(o.rows, text.data(), text.size()); !s.ok()) {
            sink.Abandon();
            return s;
        }
    }
    return sink.Finish();
}

Status PlayModule(const std::string& file, bool noLoop) {
    std::vector<uint8_t> bytes;
    Status status = LoadFile(file, &bytes);
    if (!status.ok()) return status;
    status = CheckModule(file, bytes);
    if (!status.ok()) return status;
    int32_t orders = 0;
    if (xm::StartRender(bytes.data(), uint32_t(bytes.size()), xm::FLAG_FROM_MEMORY)) orders = xm::Song().songLength;
    xm::StopModule();

    uint32_t flags = xm::FLAG_FROM_MEMORY | (noLoop ? uint32_t(xm::FLAG_NO_LOOP) : 0u);
    if (!xm::StartModule(bytes.data(), uint32_t(bytes.size()), flags))
        return Fail(Error::NoAudioDevice, file, "the module loads, but no audio device could be opened");

    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    std::string title = xm::GetModuleTitle();
    bool interactive = plat::IsConsole(2);
    int volume = 25;
    bool paused = false, started = false;
    {
        RawTerminal terminal;
        if (terminal.active)
            std::fprintf(stderr, "space pause, left/right order, +/- volume, q quit\n");
        while (!gInterrupted.load()) {
            Key key = terminal.active ? ReadKey(terminal) : Key::None;
            uint32_t position = xm::GetPosition();
            int order = int(position >> 16);
            if (key == Key::Quit) break;
            if (key == Key::Pause) {
                paused = !paused;
                paused ? xm::PauseModule() : xm::ResumeModule();
            }
            if (key == Key::Next) xm::JumpToOrder(uint16_t(order + 1 < orders ? order + 1 : 0));
            if (key == Key::Previous) xm::JumpToOrder(uint16_t(order > 0 ? order - 1 : orders - 1));
            if (key == Key::Louder || key == Key::Quieter) {
                volume = std::clamp(volume + (key == Key::Louder ? 1 : -1), 0, 25);
                xm::SetMasterVolume(uint32_t(volume));
            }
            // A no-loop song that ended has released everything: its clock
            // and title read as after a stop.
            uint32_t level = xm::GetLevelMeter(), ms = xm::GetElapsedMs();
            if (ms > 0) started = true;
            if (noLoop && started && ms == 0 && xm::GetModuleTitle()[0] == 0) break;
            if (interactive)
                std::fprintf(stderr, "\r%-20s  order %3d/%-3d row %3u  %2u:%02u.%u  L[%s] R[%s]  vol %2d%s ",
                             title.c_str(), order, orders, position & 0xFFFF, ms / 60000, ms / 1000 % 60,
                             ms / 100 % 10, Meter(level >> 16).c_str(), Meter(level & 0xFFFF).c_str(), volume,
                             paused ? "  paused" : "        ");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (interactive) std::fprintf(stderr, "\n");
    }
    xm::StopModule();
    InstallSignalCleanup();
    return {};
}

}  // namespace tool
