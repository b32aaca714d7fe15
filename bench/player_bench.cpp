// Player benchmark: seconds of music rendered per CPU second, on real songs
// from Debian packages (bench/player-songs.txt), the shipped module and a
// generated 32-channel one, measured in one run and interleaved (every
// round renders every song with every renderer in turn, and each rate is
// the best of the rounds), so that a busy machine slows all of them alike:
//   ours        the offline path in this process (StartRender, RenderBlock)
//   render      introtool render-audio to /dev/null, end to end, less the CPU
//               time of a near-zero render (start-up and loading)
//   libxmp      Debian's libxmp through its fastest path, xmp_play_frame tick
//               by tick, linear interpolation
//   libopenmpt  Debian's libopenmpt, openmpt_module_read_interleaved_stereo
//               with its 2-tap (linear) filter
// all at 48 kHz 16-bit stereo, looping. The other players are black boxes,
// used through their public APIs only.
//
// Reports per song and the geometric mean and the worst of our ratios over
// the real songs, in all and per channel-count group (up to 8, 9-16, 17-32).
//
// Usage: player_bench [--seconds N] [--rounds N] [--songs LIST] [--introtool PATH]
//                     [--audio-thread] [--ours-only] [MODULE.xm ...]
// Without modules: the songs of LIST (default bench/player-songs.txt) that
// are installed, then the shipped module and the generated one.
// --audio-thread also measures the CPU time of the intro's audio thread
// while it plays the shipped module through the null output for 10 s.
// --ours-only renders only our offline path (for profiling).
#include <libopenmpt/libopenmpt.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/module_gen.h"
#include "platform/audio.h"
#include "player/player.h"

extern char** environ;

namespace {

constexpr int kChunkFrames = 1024;
constexpr double kNearZeroSeconds = 0.001;

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long Frames(double seconds) { return long(seconds * plat::kAudioRate); }

// --- Renderers: each renders `seconds` of the module (looping as needed) and
// returns the CPU seconds it used, or -1 when it cannot play the module.
double RenderOurs(const std::vector<uint8_t>& module, const std::string&, double seconds) {
    double start = CpuSeconds();
    if (!xm::StartRender(module.data(), uint32_t(module.size()), xm::FLAG_FROM_MEMORY)) return -1;
    static int16_t block[2 * xm::kBlockFrames];
    for (long done = 0; done < Frames(seconds); done += xm::kBlockFrames) xm::RenderBlock(block);
    xm::StopModule();
    return CpuSeconds() - start;
}

std::string gIntrotool;

// CPU seconds (user + system) of one introtool render-audio to /dev/null.
double RunRenderAudio(const std::string& path, double seconds) {
    char length[32];
    std::snprintf(length, sizeof length, "%g", seconds);
    std::vector<std::string> words = {gIntrotool, "render-audio", path, "-o", "/dev/null", "--seconds", length};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, gIntrotool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

double RenderThroughIntrotool(const std::vector<uint8_t>&, const std::string& path, double seconds) {
    if (path.empty()) return -1;   // a module made here has no file
    return RunRenderAudio(path, seconds);
}

double RenderXmp(const std::vector<uint8_t>& module, const std::string&, double seconds) {
    double start = CpuSeconds();
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, module.data(), long(module.size())) != 0) {
        xmp_free_context(ctx);
        return -1;
    }
    xmp_start_player(ctx, int(plat::kAudioRate), 0);
    xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_frame_info info;
    long frames = Frames(seconds);
    for (long done = 0; done < frames;) {
        if (xmp_play_frame(ctx) != 0) break;
        xmp_get_frame_info(ctx, &info);
        done += info.buffer_size / 4;
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return CpuSeconds() - start;
}

double RenderOpenmpt(const std::vector<uint8_t>& module, const std::string&, double seconds) {
    double start = CpuSeconds();
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!mod) return -1;
    openmpt_module_set_repeat_count(mod, -1);
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    static int16_t buffer[2 * kChunkFrames];
    for (long done = 0; done < Frames(seconds); done += kChunkFrames)
        openmpt_module_read_interleaved_stereo(mod, int32_t(plat::kAudioRate), kChunkFrames, buffer);
    openmpt_module_destroy(mod);
    return CpuSeconds() - start;
}

using Renderer = double (*)(const std::vector<uint8_t>&, const std::string&, double);
enum { kOurs, kRender, kXmp, kOpenmpt, kRenderers };
constexpr Renderer kRendererList[kRenderers] = {RenderOurs, RenderThroughIntrotool, RenderXmp, RenderOpenmpt};

struct Song {
    std::string name, path;       // path empty for the generated module
    bool real = false;            // from a Debian package
    int channels = 0;
    std::vector<uint8_t> bytes;
    double bestCpu[kRenderers] = {-1, -1, -1, -1};   // least CPU seconds over the rounds; -1 = cannot play
    double startup = -1;          // least CPU seconds of a near-zero render-audio
};

Song MakeSong(std::string name, std::string path, bool real) {
    Song s;
    s.name = std::move(name);
    s.path = std::move(path);
    s.real = real;
    return s;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// CPU time of the whole process (in practice the audio thread: this thread
// sleeps) per second of playback, in percent of one core.
double AudioThreadLoad(const std::vector<uint8_t>& module, double seconds) {
    plat::SelectAudioOutput(plat::AudioOutput::Null);
    if (!xm::StartModule(module.data(), uint32_t(module.size()), xm::FLAG_FROM_MEMORY)) return -1;
    timespec wall0, wall1;
    clock_gettime(CLOCK_MONOTONIC, &wall0);
    double cpu0 = CpuSeconds();
    timespec pause = {long(seconds), long((seconds - long(seconds)) * 1e9)};
    nanosleep(&pause, nullptr);
    double cpu1 = CpuSeconds();
    clock_gettime(CLOCK_MONOTONIC, &wall1);
    xm::StopModule();
    double wall = double(wall1.tv_sec - wall0.tv_sec) + double(wall1.tv_nsec - wall0.tv_nsec) * 1e-9;
    return 100.0 * (cpu1 - cpu0) / wall;
}

// Rate of renderer r on a song: seconds of music per CPU second; 0 when none.
double Rate(const Song& s, int r, double seconds) {
    double cpu = s.bestCpu[r];
    if (cpu < 0) return 0;
    if (r == kRender) {
        if (s.startup < 0) return 0;
        cpu -= s.startup;
    }
    return seconds / std::max(cpu, 1e-6);
}

struct Summary {
    std::vector<double> ratios;
    void Add(double ratio) {
        if (ratio > 0) ratios.push_back(ratio);
    }
    double Geomean() const {
        double sum = 0;
        for (double r : ratios) sum += std::log(r);
        return ratios.empty() ? 0 : std::exp(sum / double(ratios.size()));
    }
    double Worst() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
};

void PrintSummary(const char* label, const Summary& xmp, const Summary& mpt) {
    std::printf("%-34s %3zu songs  vs libxmp %5.2fx (worst %5.2fx)  vs libopenmpt %5.2fx (worst %5.2fx)\n", label,
                xmp.ratios.size(), xmp.Geomean(), xmp.Worst(), mpt.Geomean(), mpt.Worst());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int rounds = 3;
    bool audioThread = false, oursOnly = false;
    std::string songList = std::string(INTRO_SOURCE_DIR) + "/bench/player-songs.txt";
    gIntrotool = std::string(INTRO_BINARY_DIR) + "/introtool";
    std::vector<Song> songs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--songs" && i + 1 < argc) songList = argv[++i];
        else if (arg == "--introtool" && i + 1 < argc) gIntrotool = argv[++i];
        else if (arg == "--audio-thread") audioThread = true;
        else if (arg == "--ours-only") oursOnly = true;
        else songs.push_back(MakeSong(arg, arg, false));
    }
    if (songs.empty()) {
        std::ifstream list(songList);
        std::string line;
        while (std::getline(list, line)) {
            std::istringstream words(line);
            std::string package, version, path;
            if (line.empty() || line[0] == '#' || !(words >> package >> version >> path)) continue;
            if (ReadFile(path).empty()) {
                std::printf("missing: %s (%s %s)\n", path.c_str(), package.c_str(), version.c_str());
                continue;
            }
            std::string name = path.substr(path.find_last_of('/') + 1);
            songs.push_back(MakeSong(package + ": " + name, path, true));
        }
        songs.push_back(MakeSong("assets/music.xm", std::string(INTRO_SOURCE_DIR) + "/assets/music.xm", false));
        songs.push_back(MakeSong("generated, 32 channels", "", false));
    }
    for (Song& s : songs) {
        s.bytes = s.path.empty() ? xmw::Write(modgen::LoadedModule(32)) : ReadFile(s.path);
        s.channels = s.bytes.size() > 68 ? s.bytes[68] : 0;
    }

    std::printf("%.0f s of music per render, best of %d interleaved rounds; rates in seconds of music per CPU second\n",
                seconds, rounds);
    for (int round = 0; round < rounds; ++round) {
        for (Song& s : songs) {
            for (int r = 0; r < kRenderers; ++r) {
                if (oursOnly && r != kOurs) continue;
                double cpu = kRendererList[r](s.bytes, s.path, seconds);
                if (cpu >= 0 && (s.bestCpu[r] < 0 || cpu < s.bestCpu[r])) s.bestCpu[r] = cpu;
            }
            if (!oursOnly && !s.path.empty()) {
                double cpu = RunRenderAudio(s.path, kNearZeroSeconds);
                if (cpu >= 0 && (s.startup < 0 || cpu < s.startup)) s.startup = cpu;
            }
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, rounds);
    }

    std::printf("%-44s %3s %8s %8s %8s %8s %8s %8s %8s %8s\n", "song", "ch", "ours", "render", "libxmp", "libopenmpt",
                "ren/xmp", "ren/mpt", "our/xmp", "our/mpt");
    Summary allXmp, allMpt, inXmp, inMpt, groupXmp[3], groupMpt[3];
    int status = 0;
    for (const Song& s : songs) {
        double rate[kRenderers];
        for (int r = 0; r < kRenderers; ++r) rate[r] = Rate(s, r, seconds);
        if (rate[kOurs] == 0) {
            std::printf("%-44s does not load\n", s.name.c_str());
            status = 1;
            continue;
        }
        auto ratio = [&](int a, int b) { return rate[a] > 0 && rate[b] > 0 ? rate[a] / rate[b] : 0.0; };
        std::printf("%-44s %3d %8.0f %8.0f %8.0f %8.0f %7.2fx %7.2fx %7.2fx %7.2fx\n", s.name.c_str(), s.channels,
                    rate[kOurs], rate[kRender], rate[kXmp], rate[kOpenmpt], ratio(kRender, kXmp),
                    ratio(kRender, kOpenmpt), ratio(kOurs, kXmp), ratio(kOurs, kOpenmpt));
        if (!s.real) continue;
        int group = s.channels <= 8 ? 0 : s.channels <= 16 ? 1 : 2;
        allXmp.Add(ratio(kRender, kXmp));
        allMpt.Add(ratio(kRender, kOpenmpt));
        inXmp.Add(ratio(kOurs, kXmp));
        inMpt.Add(ratio(kOurs, kOpenmpt));
        groupXmp[group].Add(ratio(kRender, kXmp));
        groupMpt[group].Add(ratio(kRender, kOpenmpt));
    }
    if (!oursOnly) {
        std::printf("\nReal songs, geometric mean (worst) of our speed over theirs:\n");
        PrintSummary("render-audio, end to end", allXmp, allMpt);
        PrintSummary("render-audio, up to 8 channels", groupXmp[0], groupMpt[0]);
        PrintSummary("render-audio, 9-16 channels", groupXmp[1], groupMpt[1]);
        PrintSummary("render-audio, 17-32 channels", groupXmp[2], groupMpt[2]);
        PrintSummary("in-process offline path", inXmp, inMpt);
    }
    if (audioThread) {
        std::vector<uint8_t> shipped = ReadFile(std::string(INTRO_SOURCE_DIR) + "/assets/music.xm");
        double load = AudioThreadLoad(shipped, 10);
        if (load < 0) std::printf("audio thread: no output device\n");
        else std::printf("audio thread, shipped module, 10 s: %.3f %% of one core\n", load);
    }
    return status;
}
