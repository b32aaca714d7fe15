// An offscreen frame target: a framebuffer object of width x height pixels
// with a colour texture (RGB, no alpha, like the intro's window, so blend
// factors that read the destination's alpha see 1 as they do there) and a
// depth buffer as deep as the current window's. An editor draws the intro's frames into one at their
// true size, so effects that copy pixels work unchanged, and shows its
// colour texture scaled in its own window.
#pragma once

#include <cstdint>

namespace gfx {

struct FrameTarget {
    uint32_t framebuffer = 0;
    uint32_t colour = 0;    // texture: width x height, RGB, linear filtering
    uint32_t depth = 0;     // renderbuffer
    int32_t width = 0, height = 0;
};

// Makes the target (the context must be current). False when the driver has
// no framebuffer objects or the target is incomplete; nothing is left made.
bool MakeFrameTarget(int32_t width, int32_t height, FrameTarget* target);
// Draws and reads go to the target from now on (viewport set to its size);
// null: back to the window.
void BindFrameTarget(const FrameTarget* target);
void FreeFrameTarget(FrameTarget* target);

// Clears the rectangle (x, y from the bottom left, in pixels) of what is
// bound to the colour, the rest untouched.
void ClearArea(int32_t x, int32_t y, int32_t width, int32_t height, float r, float g, float b);
// Draws the target's colour over the whole viewport, opaque and unfiltered
// (1:1 when the viewport is the target's size), the drawing state kept.
void ShowFrameTarget(const FrameTarget& target);

}  // namespace gfx
