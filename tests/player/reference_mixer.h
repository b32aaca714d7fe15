// The mixer as plainly as its arithmetic is stated: one frame at a time,
// 64-bit products, every voice rendered. The optimised mixer must give the
// same sums bit for bit (mixer_test.cpp).
#pragma once

#include <algorithm>
#include <cstdint>

#include "player/records.h"

namespace refmix {

using namespace xm;

constexpr int kInterpBits = 5;                 // a = 32 x sample
constexpr int kFracHalfShift = 1;              // the fraction enters the product as 31 bits
constexpr int kInterpShift = 26;               // (s1 - s0) x (fraction / 2) >> 26 = 5 extra bits
constexpr int kCountShift = 5;                 // distance and step are divided with 5 bits dropped
constexpr int32_t kRampFrames = 1 << kRampShift;
constexpr uint32_t kFallbackStepFraction = 3579136;   // 40 Hz at 48,000 Hz
constexpr uint64_t kFallbackShiftedStep = kFallbackStepFraction >> kCountShift;   // 111,848

// Contribution of interpolated sample a at current volume v (1/64 units):
// P = a v; ((P >> 5) + 1 when P < 0) >> 1. At v = 64 t this is exactly a t.
inline int32_t Scale(int32_t a, int32_t v) {
    int64_t p = int64_t(a) * v;
    return int32_t(((p >> 5) + (p < 0 ? 1 : 0)) >> 1);
}

inline void Add(int32_t& sum, int32_t value) { sum = int32_t(uint32_t(sum) + uint32_t(value)); }

// Renders `run` frames from 32.32 position pos, moving by delta per frame.
// Every read lies at or after the first sample and at most one sample past
// the boundary the run stops at (the guards cover it).
inline void RenderRun(const int16_t* data, int64_t& pos, int64_t delta, int32_t* out, uint32_t run,
               int32_t& left, int32_t& right, int32_t leftStep, int32_t rightStep) {
    int64_t p = pos;
    int32_t l = left, r = right;
    for (uint32_t i = 0; i < run; ++i) {
        uint32_t index = uint32_t(p >> kStepFracBits);
        uint32_t fraction = uint32_t(p);
        int32_t s0 = data[index], s1 = data[index + 1];
        int32_t a = (s0 << kInterpBits) +
                    int32_t((int64_t(s1 - s0) * (fraction >> kFracHalfShift)) >> kInterpShift);
        Add(out[2 * i], Scale(a, l));
        Add(out[2 * i + 1], Scale(a, r));
        l += leftStep;
        r += rightStep;
        p += delta;
    }
    pos = p;
    left = l;
    right = r;
}

inline void MixVoice(Voice& voice, int32_t* out, int32_t frames) {
    const SampleRecord& s = *voice.sample;
    const int64_t loopStart = int64_t(s.loopStart) << kStepFracBits;
    const int64_t loopEnd = int64_t(uint64_t(s.loopStart) + s.loopLength) << kStepFracBits;
    const int64_t loopLength = loopEnd - loopStart;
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
            // A new target restarts the ramp from the volumes reached, so a
            // ramp always spans 64 frames.
            if (ramp == 0 || voice.rightTarget != voice.lastRightTarget || voice.leftTarget != voice.lastLeftTarget) {
                voice.lastRightTarget = uint16_t(voice.rightTarget);
                voice.lastLeftTarget = uint16_t(voice.leftTarget);
                rightStep = (voice.rightTarget * kRampFrames - right) >> kRampShift;
                leftStep = (voice.leftTarget * kRampFrames - left) >> kRampShift;
                ramp = (rightStep != 0 || leftStep != 0) ? kRampFrames : 0;
            }
            if (ramp != 0) run = std::min(run, ramp);
            RenderRun(s.data, pos, backward ? -int64_t(step) : int64_t(step), out, run, left, right, leftStep,
                      rightStep);
            out += 2 * run;
            frames -= int32_t(run);
            if (ramp != 0) {
                ramp -= run;
                if (ramp == 0) leftStep = rightStep = 0;
            }
            if (run != count) continue;   // cut by the ramp or the end of the call
        }

        // The boundary is reached. A count that fell a little short leaves
        // the position just before it: it is taken as at the boundary.
        if (s.loopType == 1 && loopLength > 0) {
            if (pos < boundary) pos = boundary;
            pos = loopStart + (pos - loopEnd) % loopLength;   // the fraction carries over
        } else if (s.loopType == 2 && loopLength > 0) {
            // Unfold the bounce into one forward coordinate u over two loop
            // lengths: [0, L) forward from the start, [L, 2L) backward from
            // the end; the position is mirrored about the boundary it crossed.
            if (backward ? pos > boundary : pos < boundary) pos = boundary;
            int64_t u = backward ? 2 * loopLength - (pos - loopStart) : pos - loopStart;
            u %= 2 * loopLength;
            backward = u >= loopLength;
            pos = backward ? loopStart + 2 * loopLength - u : loopStart + u;
        } else {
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


// Every voice of the song, in voice order.
inline void MixVoices(int32_t* mix, int32_t frames) {
    for (int32_t i = 0; i < 2 * gSong.channels; ++i)
        if (gSong.voices[i].sample) MixVoice(gSong.voices[i], mix, frames);
}

}  // namespace refmix
