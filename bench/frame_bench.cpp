// Frame-time benchmark: for every mode of every effect drawn alone, for the
// shipped configuration through the real driver, and for an empty frame
// (clear and swap only), the median and 95th percentile of
//   draw   - clear + draw, through glFinish
//   frame  - the whole frame including the buffer swap
// in milliseconds, and the number of heap allocations made by our code
// (operator new) while the measured frames were drawn. Run it on a display
// (bench/run-frame-bench starts Xvfb): swaps need a real window.
//   frame_bench [--frames N] [EFFECT ...]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "render/display.h"
#include "render/gl.h"
#include "tools/gallery/catalog.h"

// Counting allocator: every operator new of the process.
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
    double drawMedian, drawP95, frameMedian, frameP95;
    long allocations;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t index = size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

Summary Summarise(const std::vector<double>& draw, const std::vector<double>& frame, long allocations) {
    return {Percentile(draw, 0.5), Percentile(draw, 0.95), Percentile(frame, 0.5), Percentile(frame, 0.95), allocations};
}

void Print(const std::string& name, const Summary& s) {
    std::printf("%-28s %8.3f %8.3f %8.3f %8.3f %8ld%s\n", name.c_str(), s.drawMedian, s.drawP95, s.frameMedian,
                s.frameP95, s.allocations, s.frameP95 > 15.0 ? "  over 15 ms" : "");
    std::fflush(stdout);
}

// Draws `frames` frames after `warmup` unmeasured ones.
template <typename Draw>
Summary Measure(int warmup, int frames, Draw draw) {
    std::vector<double> drawTimes, frameTimes;
    drawTimes.reserve(size_t(frames));
    frameTimes.reserve(size_t(frames));
    long allocations = 0;
    for (int i = 0; i < warmup + frames; ++i) {
        long before = gAllocations.load();
        Clock::time_point t0 = Clock::now();
        gfx::ClearScreen();
        draw();
        glFinish();
        Clock::time_point t1 = Clock::now();
        gfx::FlipScreen();
        glFinish();
        Clock::time_point t2 = Clock::now();
        if (i < warmup) continue;
        allocations += gAllocations.load() - before;
        drawTimes.push_back(Ms(t1 - t0));
        frameTimes.push_back(Ms(t2 - t0));
    }
    return Summarise(drawTimes, frameTimes, allocations);
}

// The shipped configuration through the real driver on the virtual clock.
struct DriverTimes {
    Clock::time_point start, drawn;
    bool started = false;
    std::vector<double> draw, frame;
    long allocationsAtStart = 0, allocations = 0;
    int warmup = 0;
};

void BeforeFrame(int frame, void* user) {
    auto* t = static_cast<DriverTimes*>(user);
    Clock::time_point now = Clock::now();
    if (t->started && frame > t->warmup + 1) {
        t->frame.push_back(Ms(now - t->start));
        t->allocations += gAllocations.load() - t->allocationsAtStart;
    }
    t->start = now;
    t->started = true;
    t->allocationsAtStart = gAllocations.load();
}

void AfterFrame(int frame, void* user) {
    auto* t = static_cast<DriverTimes*>(user);
    glFinish();
    if (frame > t->warmup) t->draw.push_back(Ms(Clock::now() - t->start));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (arg == "--help" || arg == "-h") {
            std::printf("usage: frame_bench [--frames N] [EFFECT ...]\n");
            return 0;
        } else only.push_back(arg);
    }
    const int warmup = 60;   // past the first glyphs, whose first use makes the renderer compile code
    std::printf("%-28s %8s %8s %8s %8s %8s\n", "case (ms)", "draw50", "draw95", "frame50", "frame95", "allocs");

    // The shipped configuration, as the intro runs it.
    DriverTimes times;
    times.warmup = warmup;
    times.draw.reserve(size_t(warmup + frames + 2));
    times.frame.reserve(size_t(warmup + frames + 2));
    drv::IntroOptions options;
    options.runtime.virtualClock = true;
    options.runtime.presetAnswer = plat::kAnswerNo;
    options.runtime.seeded = true;
    options.runtime.randomSeed = 1;
    options.frameLimit = warmup + frames + 1;
    options.beforeFrame = BeforeFrame;
    options.afterFrame = AfterFrame;
    options.user = &times;
    drv::RunIntro(options);
    Print("shipped configuration", Summarise(times.draw, times.frame, times.allocations));

    catalog::Resources resources{};
    if (!catalog::OpenCatalogContext(true, 1, &resources)) {
        std::fprintf(stderr, "frame_bench: no OpenGL window (is DISPLAY set?)\n");
        return 1;
    }
    Print("empty frame", Measure(warmup, frames, [] {}));
    for (const catalog::EffectEntry& entry : catalog::AllEffects()) {
        if (!only.empty() && std::find(only.begin(), only.end(), entry.name) == only.end()) continue;
        for (int32_t mode : entry.modes) {
            plat::SeedRandom(1);
            catalog::ResetGlState();
            catalog::SetupMode(entry, mode, resources);
            Summary s = Measure(warmup, frames, [&] { catalog::DrawMode(entry, mode, resources); });
            Print(std::string(entry.name) + " " + std::to_string(mode), s);
        }
    }
    catalog::CloseCatalogContext();
    return 0;
}
