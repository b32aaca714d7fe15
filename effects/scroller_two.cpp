// Scroller 2: the scroll text as flat letter sprites in the second 2D pass.
// A letter is made whenever the text has scrolled more than one letter size
// (half a size in the circling modes 9 and 10) since the last one; letters
// enter beyond the right edge and travel left, or orbit a point 200 pixels
// above their spawn place.
#include <cmath>

#include "effects/effects.h"
#include "platform/lists.h"
#include "platform/platform.h"
#include "render/numbers.h"
#include "render/primitives.h"
#include "render/resources.h"

namespace fx {

using gfx::RoundEven;

namespace {

ScrollerTwoState gScroller;   // see ScrollerTwoState; written by the procedures of this file

// With the shipped values about 19 letters live at once (30 in modes 9 and
// 10); the list grows on its own past this, up to kMaxSprites.
constexpr size_t kReservedSprites = 64;
// A negative size with a speed of 0 or less makes a letter every frame that
// no rule removes: before a letter is added to a full list the oldest is
// dropped, as scroller 1 does with its letters, so memory stays bounded.
constexpr size_t kMaxSprites = 256;

using gfx::SaturatingAdd;
using gfx::SaturatingSub;

// The glyph of text's first character (code 0 for an empty text) as a
// sprite over x ... x + w, y ... y + h; a character without glyph draws an
// untextured quad. Leaves what DrawSprite leaves.
void DrawGlyph(int32_t font, const char* text, float x, float y, float w, float h, int32_t shape, float red,
               float green, float blue, float alpha) {
    const int32_t code = text ? int32_t(static_cast<unsigned char>(text[0])) : 0;
    gfx::DrawSprite(gfx::GlyphTexture(font, code), x, y, w, h, shape, red, green, blue, alpha);
}

// Appends one sprite for the next character of the text.
void SpawnSprite(int32_t y, int32_t mode) {
    gScroller.readPosition += 1;
    if (gScroller.readPosition > gScroller.length) gScroller.readPosition = 1;
    if (gScroller.sprites.Count() >= kMaxSprites) {
        gScroller.sprites.Reset();
        if (gScroller.sprites.Next()) gScroller.sprites.DeleteCurrent();
    }
    gScroller.sprites.Reset();   // no current record: Append adds at the end
    SpriteRecord* s = gScroller.sprites.Append();
    if (!s) return;
    const int32_t at = gScroller.readPosition;
    s->text[0] = at <= gScroller.length ? gScroller.text[size_t(at) - 1] : '\0';
    s->text[1] = '\0';
    s->y = float(y);
    if (mode >= 1 && mode <= 7) {
        s->x = 830;
        s->angle = float(60 * at);   // neighbours turn 60 degrees out of step
    } else if (mode == 8) {
        s->x = 830;
        s->w = -float(plat::Random(200));
    } else if (mode == 9 || mode == 10) {
        s->x = 400;   // angle 0: the bottom of the orbit around (400, y)
    }
}

}  // namespace

ScrollerTwoState& ScrollerTwo() { return gScroller; }

void ResetScrollerTwo() {
    gScroller.sprites.Create();
    gScroller.text.clear();
    gScroller.length = 0;
    gScroller.readPosition = 1;
    gScroller.accumulator = 0;
}

std::string PadScrollTwoText(const std::string& text) { return "   " + text + "   "; }

void SetupScrollerTwo(const std::string& text) {
    gScroller.sprites.Create();
    gScroller.sprites.Reserve(kReservedSprites);
    gScroller.text = text;
    gScroller.length = int32_t(text.size());
    gScroller.readPosition = 1;
    gScroller.accumulator = 0;
}

void DrawScrollerTwo(const cfg::ScrollTwoBlock& block) {
    const int32_t mode = block.mode, size = block.size, font = block.font;
    const int32_t speed = RoundEven(block.speed);
    const int32_t y = RoundEven(block.y);
    if (mode < 1 || mode > 10) return;
    const bool circling = mode >= 9;

    gScroller.accumulator = SaturatingAdd(gScroller.accumulator, speed);
    if (gScroller.accumulator > (circling ? size / 2 : size)) {   // size / 2 truncates toward zero
        gScroller.accumulator = 0;
        SpawnSprite(y, mode);
    }

    const float side = float(size);
    const float half = side / 2;
    plat::RecordList<SpriteRecord>& sprites = gScroller.sprites;
    sprites.Reset();
    while (sprites.Next()) {
        SpriteRecord& s = *sprites.Current();
        bool remove = false;
        if (!circling) {
            s.x -= float(speed);
            if (s.x < -side) remove = true;
        } else {
            s.angle += float(speed) / 2;
            if (s.angle > 355) remove = true;
        }

        // Drawn in the frame in which it is marked, taken out afterwards.
        gfx::PushMatrix();
        switch (mode) {
        case 1:
            gfx::Translate(s.x, s.y, 0);
            DrawGlyph(font, s.text, 0, 0, side, side, 0, 1, 1, 1, 1);
            break;
        case 2:
            s.angle += 4;
            gfx::Translate(s.x, s.y, 0);
            gfx::RotateZ(-s.angle);
            DrawGlyph(font, s.text, -half, -half, side, side, 0, 1, 1, 1, 1);
            break;
        case 3:
            s.angle += 4;
            gfx::Translate(s.x, s.y, 0);
            gfx::RotateY(-s.angle);
            DrawGlyph(font, s.text, -half, -half, side, side, 0, 1, 1, 1, 1);
            break;
        case 4:
            s.angle += 4;
            gfx::Translate(s.x, s.y, 0);
            gfx::RotateX(-s.angle);
            DrawGlyph(font, s.text, -half, -half, side, side, 0, 1, 1, 1, 1);
            break;
        case 5:
            s.angle += 4;
            gfx::Translate(s.x, s.y + std::fabs(50 * gfx::CosDeg(s.angle)), 0);
            gfx::RotateY(-s.angle);
            DrawGlyph(font, s.text, -half, -half, side, side, 0, 1, 1, 1, 1);
            break;
        case 6:   // height sin(x / 2.2) * size: upside down on every other stretch
            gfx::Translate(s.x, s.y, 0);
            DrawGlyph(font, s.text, 0, 0, side, gfx::SinDeg(s.x / 2.2f) * side, 0, 1, 1, 1, 1);
            break;
        case 7:
            s.angle += 4;
            gfx::Translate(s.x, s.y, 0);
            gfx::RotateY(s.angle);
            gfx::RotateZ(-s.angle);
            DrawGlyph(font, s.text, 30 * gfx::SinDeg(s.angle), 30 * gfx::CosDeg(s.angle), side, side, 0, 1, 1, 1, 1);
            break;
        case 8:   // angle is the fall speed; w the height, overshooting y further each time
            s.angle += 1;
            if (s.y > s.w) s.w += s.angle;
            if (s.y < s.w) s.w -= 1;
            gfx::Translate(s.x, s.w, 0);
            if (s.w > 0 && s.w < 600) DrawGlyph(font, s.text, 0, 0, side, side, 0, 1, 1, 1, 1);
            break;
        case 9: {
            int32_t px = RoundEven(s.x + 200 * gfx::SinDeg(s.angle));
            int32_t py = RoundEven(s.y + 200 * gfx::CosDeg(s.angle));
            if (px < 0) px = 0;
            if (px > 800) px = 800;
            if (py < 0) py = 0;
            if (py > 600) py = 600;
            gfx::Translate(float(px), float(py), 0);
            DrawGlyph(font, s.text, 0, 0, side, side, 0, 1, 1, 1, 1);
            break;
        }
        case 10: {
            s.w += 0.5f;
            int32_t px = RoundEven(s.x + 200 * gfx::SinDeg(s.angle));
            int32_t py = RoundEven(s.y + 200 * gfx::CosDeg(s.angle));
            px = RoundEven(100 * gfx::SinDeg(s.w) + float(px));
            py = RoundEven(100 * gfx::CosDeg(s.w) + float(py));
            if (px < 50) px = 50;
            if (px > SaturatingSub(750, size)) px = SaturatingSub(750, size);
            if (py < 50) py = 50;
            if (py > SaturatingSub(550, size)) py = SaturatingSub(550, size);
            gfx::Translate(float(px), float(py), 0);
            gfx::RotateZ(-s.w);
            gfx::RotateY(-s.w);
            DrawGlyph(font, s.text, -half, -half, side, side, 0, 1, 1, 1, 1);
            break;
        }
        }
        gfx::PopMatrix();

        if (remove) sprites.DeleteCurrent();
    }
}

}  // namespace fx
