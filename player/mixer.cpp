// Mixer: resamples every active voice into the mix buffer.
//
// Formats:
//   sample data       signed 16-bit (8-bit data already times 256), with
//                     kGuardSamples and then kSlackSamples readable words
//                     after the end (kReadable); the first guard holds the
//                     loop guard (loop start for forward loops, the last loop
//                     sample for ping-pong loops, 0 otherwise)
//   position, step    32.32 (kStepFracBits): index + 2^-32 fraction; a run
//                     works on the combined 64-bit value
//   interpolated a    the sample times 32 (kInterpBits extra bits)
//   volumes           current volumes in 1/64 units: a target t is 64 t; a
//                     ramp moves them linearly over kRampFrames frames
//   mix sums          int32 per side; a voice at steady target t adds a x t
//                     (about sample x 32 x t); sums wrap rather than trap
//
// Threads: audio thread only (or the host during the pre-fill and offline
// rendering). The voices change only here and in UpdateVoice, which runs
// between calls on the same thread.
//
// Structure: each voice's fields are copied into locals; the voice renders
// whole runs up to the nearest boundary (tick end, loop or sample end, ramp
// end) with no tests inside the run; the boundary is handled between runs,
// and the locals are stored back at the end.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "player/mixer_runs.h"
#include "player/records.h"

namespace xm {

bool gUseAvx2 = runs::HaveAvx2();
bool gUseAvx512 = runs::HaveAvx2() && runs::HaveAvx512();

namespace {

using namespace runs;

inline void RenderRampRun(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                          uint32_t run, int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (gUseAvx512 && gUseAvx2)
        return RenderRunAvx512(data, length, pos, delta, out, run, left, right, leftStep, rightStep);
#endif
#if defined(__x86_64__)
    if (gUseAvx2) return RenderRunAvx2(data, length, pos, delta, out, run, left, right, leftStep, rightStep);
#endif
    RenderRun(data, pos, delta, out, run, left, right, leftStep, rightStep);
}

inline void RenderSteadyRun(const int16_t* data, uint32_t length, int64_t& pos, int64_t delta, int32_t* out,
                            uint32_t run, int32_t leftTarget, int32_t rightTarget) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (gUseAvx512 && gUseAvx2)
        return RenderSteadyRunAvx512(data, length, pos, delta, out, run, leftTarget, rightTarget);
#endif
#if defined(__x86_64__)
    if (gUseAvx2) return RenderSteadyRunAvx2(data, length, pos, delta, out, run, leftTarget, rightTarget);
#endif
    RenderSteadyRunPlain(data, pos, delta, out, run, leftTarget, rightTarget);
}

// A new target restarts the ramp from the volumes reached, so a ramp always
// spans 64 frames.
inline void StartRampOnNewTarget(Voice& voice, int32_t left, int32_t right, int32_t& leftStep, int32_t& rightStep,
                                 uint32_t& ramp) {
    if (ramp == 0 || voice.rightTarget != voice.lastRightTarget || voice.leftTarget != voice.lastLeftTarget) {
        voice.lastRightTarget = uint16_t(voice.rightTarget);
        voice.lastLeftTarget = uint16_t(voice.leftTarget);
        rightStep = (voice.rightTarget * kRampFrames - right) >> kRampShift;
        leftStep = (voice.leftTarget * kRampFrames - left) >> kRampShift;
        ramp = (rightStep != 0 || leftStep != 0) ? kRampFrames : 0;
    }
}

// The boundary is reached: the position (32.32 samples) goes on into the
// loop. A count that fell a little short leaves the position just before
// the boundary: it is taken as at the boundary. False when the sample does
// not loop there (no loop, an empty loop, loop type 3).
inline bool CrossBoundary(uint8_t loopType, int64_t loopStart, int64_t loopEnd, int64_t boundary, int64_t& pos,
                          bool& backward) {
    const int64_t loopLength = loopEnd - loopStart;
    if (loopType == kLoopForward && loopLength > 0) {
        if (pos < boundary) pos = boundary;
        pos = loopStart + (pos - loopEnd) % loopLength;   // the fraction carries over
        return true;
    }
    if (loopType == kLoopPingPong && loopLength > 0) {
        // Unfold the bounce into one forward coordinate u over two loop
        // lengths: [0, L) forward from the start, [L, 2L) backward from the
        // end; the position is mirrored about the boundary it crossed.
        if (backward ? pos > boundary : pos < boundary) pos = boundary;
        int64_t u = backward ? 2 * loopLength - (pos - loopStart) : pos - loopStart;
        u %= 2 * loopLength;
        backward = u >= loopLength;
        pos = backward ? loopStart + 2 * loopLength - u : loopStart + u;
        return true;
    }
    return false;
}

void MixVoice(Voice& voice, int32_t* out, int32_t frames) {
    const SampleRecord& s = *voice.sample;
    const int64_t loopStart = int64_t(s.loopStart) << kStepFracBits;
    const int64_t loopEnd = int64_t(uint64_t(s.loopStart) + s.loopLength) << kStepFracBits;
    const int64_t length = int64_t(s.length) << kStepFracBits;

    int64_t pos = (int64_t(voice.position) << kStepFracBits) | voice.positionFraction;
    uint64_t step = (uint64_t(voice.stepInteger) << kStepFracBits) | voice.stepFraction;
    uint64_t shiftedStep = step >> kCountShift;
    if (shiftedStep == 0) {
        voice.stepFraction = kFallbackStepFraction;   // below 2^-27 samples a frame: 40 Hz
        step = (uint64_t(voice.stepInteger) << kStepFracBits) | kFallbackStepFraction;
        shiftedStep = kFallbackShiftedStep;
    }
    bool backward = voice.direction != 0;
    int32_t left = voice.currentLeft, right = voice.currentRight;
    int32_t leftStep = voice.leftRampStep, rightStep = voice.rightRampStep;
    uint32_t ramp = voice.rampCounter;
    bool idle = false;

    while (frames > 0) {
        int64_t boundary = backward ? loopStart : pos < loopEnd ? loopEnd : length;
        int64_t distance = backward ? pos - boundary : boundary - pos;
        if (distance < 0) break;   // adds nothing more in this call

        // Frames before the boundary is crossed, from the distance and the
        // step with 5 bits dropped. Going backward it is also bounded by the
        // exact count, so no read falls before the loop start.
        uint64_t shiftedDistance = uint64_t(distance) >> kCountShift;
        uint64_t count = shiftedDistance / shiftedStep + (shiftedDistance % shiftedStep ? 1 : 0);
        if (backward) count = std::min<uint64_t>(count, (uint64_t(distance) + step - 1) / step);

        if (count != 0) {
            uint32_t run = uint32_t(std::min<uint64_t>(count, uint64_t(frames)));
            StartRampOnNewTarget(voice, left, right, leftStep, rightStep, ramp);
            if (ramp != 0) run = std::min(run, ramp);
            int64_t delta = backward ? -int64_t(step) : int64_t(step);
            if (ramp == 0 && left == 0 && right == 0)
                pos += int64_t(run) * delta;   // silent: adds 0 to every frame, so only the position moves
            else if (ramp == 0 && (left & (kRampFrames - 1)) == 0 && (right & (kRampFrames - 1)) == 0)
                RenderSteadyRun(s.data, s.length, pos, delta, out, run, left >> kRampShift, right >> kRampShift);
            else
                RenderRampRun(s.data, s.length, pos, delta, out, run, left, right, leftStep, rightStep);
            out += 2 * run;
            frames -= int32_t(run);
            if (ramp != 0) {
                ramp -= run;
                if (ramp == 0) leftStep = rightStep = 0;
            }
            if (run != count) continue;   // cut by the ramp or the end of the call
        }

        if (!CrossBoundary(s.loopType, loopStart, loopEnd, boundary, pos, backward)) {
            idle = true;   // no loop (and type 3): the voice stops
            break;
        }
    }

    if (idle) {
        voice.sample = nullptr;
        voice.position = 0;
        voice.positionFraction = 0;
    } else {
        voice.position = uint32_t(pos >> kStepFracBits);
        voice.positionFraction = uint32_t(pos);
    }
    voice.direction = backward ? 1 : 0;
    voice.currentLeft = left;
    voice.currentRight = right;
    voice.leftRampStep = leftStep;
    voice.rightRampStep = rightStep;
    voice.rampCounter = uint16_t(ramp);
}

}  // namespace

// A voice that a note start has switched off and that has faded to exact
// silence adds 0 to every frame from now on, and nothing of its state
// survives its reuse by the next note start (which copies the playing
// voice's settings over it and restarts its sample), so it is not rendered.
bool Silent(const Voice& v) {
    return v.currentLeft == 0 && v.currentRight == 0 && v.leftTarget == 0 && v.rightTarget == 0 &&
           (v.rampCounter == 0 || (v.leftRampStep == 0 && v.rightRampStep == 0));
}

void MixVoices(int32_t* mix, int32_t frames) {
    Voice* voices = gSong.voices;
    for (int32_t ch = 0; ch < gSong.channels; ++ch) {
        const Voice* current = gSong.channelStates[ch].currentVoice;
        for (Voice* v = voices + 2 * ch; v < voices + 2 * ch + 2; ++v)
            if (v->sample && !(v != current && Silent(*v))) MixVoice(*v, mix, frames);
    }
}

}  // namespace xm
