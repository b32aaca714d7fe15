// Scroller 1: the scroll text as 3D letters in the 3D pass. Every 21 frames
// the next character becomes a letter (a textured unit quad) that moves,
// turns, stretches or changes colour by one of fourteen motion modes, and
// lives until it leaves the box |x| <= 50, |y| <= 50, -150 <= z <= 0.
#include <cmath>

#include "effects/effects.h"
#include "render/gl.h"
#include "render/primitives.h"
#include "render/resources.h"

namespace fx {

namespace {

ScrollerOneState gScroller;   // see ScrollerOneState; written by the procedures of this file

constexpr int32_t kSpawnInterval = 20;   // a letter when the tick exceeds this: every 21 frames
constexpr char kEndMarker = 'x';         // restarts the text

// The letter list has no bound of its own: in mode 11 with y0 in -15 ... 50
// letters stop at (y0, y0, -40), inside every bound, and no rule removes
// them. Before a letter is added to a full list the oldest one is dropped,
// so memory stays bounded. Only mode 11 ever fills the list, and there the
// oldest letters are stopped ones on the common spot.
void DropOldestWhenFull() {
    plat::RecordList<LetterRecord>& letters = gScroller.letters;
    if (letters.Count() < size_t(kMaxLetters)) return;
    letters.Reset();
    if (letters.Next()) letters.DeleteCurrent();
}

// The per-frame update of one letter by mode. Returns true when the mode-12
// life has run out.
bool UpdateLetter(LetterRecord& l, int32_t mode, float x0, float y0, float depth) {
    using gfx::SinDeg;
    const float P = gScroller.phaseP, Q = gScroller.phaseQ;
    switch (mode) {
    case 1:
        l.phaseB += 4; l.phaseA += 3;
        l.y = y0; l.z = SinDeg(l.phaseB) - depth; l.x += l.vx;
        l.rotY += 2.5f; l.sy = std::fabs(SinDeg(l.phaseA)) + 2;
        break;
    case 2:
        l.phaseB += 2; l.phaseA += 3;
        l.y = 2 * SinDeg(Q) + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        l.sy = std::fabs(SinDeg(P)) + 0.5f;
        break;
    case 3:
        l.phaseB += 1; l.phaseA += 3;
        l.y = SinDeg(l.phaseB + P) / 100 + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        l.rotZ += 1; l.sx = std::fabs(SinDeg(P)) + 1; l.sy = std::fabs(SinDeg(Q)) + 1;
        break;
    case 4:
        l.phaseB += 1; l.phaseA += 3;
        l.y = 2 * SinDeg(l.phaseB + P) + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        l.rotZ += 1; l.rotX += 1; l.rotY += 1;
        break;
    case 5:
        l.phaseB += 3; l.phaseA += 2;
        l.y = 4 * SinDeg(l.phaseB + P) + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        break;
    case 6:
        l.phaseB += 3; l.phaseA += 6;
        l.y = 2 * SinDeg(l.phaseB + P) + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        l.sy = SinDeg(l.phaseB) / 2 + 1.5f;
        l.red = std::fabs(SinDeg(l.phaseA)); l.green = std::fabs(SinDeg(l.phaseC)); l.blue = std::fabs(SinDeg(l.phaseB));
        break;
    case 7:
        l.phaseB += 3; l.phaseA += 6;
        l.y = std::fabs(2 * SinDeg(l.phaseB + P)) + y0; l.z = SinDeg(Q) - depth; l.x += l.vx;
        l.sy = std::fabs(2 * SinDeg(l.phaseB + P)) + 1;
        l.red = 1 - std::fabs(SinDeg(P + l.phaseA)); l.green = std::fabs(SinDeg(P));
        l.blue = std::fabs(SinDeg(P + l.phaseA));
        break;
    case 8:
        l.phaseB += 3; l.phaseA += 6;
        l.y = std::fabs(2 * SinDeg(l.phaseB + P)) + y0; l.z = std::fabs(2 * SinDeg(l.phaseB + P)) - depth;
        l.x += l.vx; l.rotY = SinDeg(l.phaseB) / 2;
        break;
    case 9:
        l.phaseB += 3; l.phaseA += 6;
        l.y = 2 * SinDeg(l.phaseA + Q) + y0; l.z = 2 * SinDeg(l.phaseB + P) - depth; l.x += l.vx;
        l.rotX = 8 * SinDeg(l.phaseB + P); l.rotZ = 8 * SinDeg(l.phaseB + P);
        break;
    case 10:
        l.phaseB += 3; l.phaseA += 6;
        if (l.y > y0) {
            l.y -= 0.5f;
        } else {
            l.y = y0; l.rotX = 8 * SinDeg(l.phaseB + P); l.rotZ = 8 * SinDeg(l.phaseB + P);
        }
        if (l.x < -15) { l.y += 1; l.rotX += 5; }
        l.z = 2 * SinDeg(l.phaseB + P) - depth; l.x += l.vx;
        break;
    case 11:
        l.phaseB += 3; l.phaseA += 6;
        if (l.z < -40) l.z += 1;
        if (l.x < -15) l.z += 1;
        l.x = y0;   // y0 is the horizontal position in this mode
        break;
    case 12:
        l.phaseB += 2; l.phaseA += 1;
        l.rotX = 45; l.y = y0; l.x = x0; l.z += 1;
        l.life -= 1;
        return l.life == 0;
    case 13:
        l.z += 1;
        break;
    case 14:
        l.phaseB += 3; l.phaseA += 6;
        if (l.y < y0) {
            l.y += 0.5f;
            if (l.z < -40) l.z += 2;
        } else {
            l.y = y0; l.rotY += 1.5f; l.z = 5 * SinDeg(l.phaseB + P) - depth;
        }
        if (l.x < -15) { l.z -= 2; l.y -= 1; l.rotX += 2; l.rotZ += 1; }
        l.x += l.vx;
        break;
    default:
        break;
    }
    return false;
}

// Strict bounds: a letter exactly on one is kept.
bool OutOfBox(const LetterRecord& l) {
    return l.x < -50 || l.x > 50 || l.y < -50 || l.y > 50 || l.z > 0 || l.z < -150;
}

}  // namespace

ScrollerOneState& ScrollerOne() { return gScroller; }

void ResetScrollerOne() {
    gScroller.text.clear();
    gScroller.readPosition = 0;
    gScroller.tick = 0;
    gScroller.spawnCount = 0;
    gScroller.phaseP = 0.0f;
    gScroller.phaseQ = 0.0f;
    gScroller.letters.Create();
}

std::string PadScrollOneText(const std::string& text) { return "    " + text + "        x  "; }

void SetupScrollerOne(const std::string& text) {
    ScrollerOneState& store = gScroller;
    store.text = text;
    store.readPosition = 1;
    store.tick = 66;   // above the spawn interval: the first letter comes on the first frame
    store.letters.Create();
    store.letters.Reserve(size_t(kMaxLetters));   // appends during draws then never allocate
    store.spawnCount = 0;
    store.phaseP = 0.0f;
    store.phaseQ = 0.0f;
}

void SpawnLetter(const cfg::ScrollOneBlock& block, int32_t code) {
    const int32_t mode = block.mode;
    gScroller.spawnCount += 1;
    if (gScroller.spawnCount > 360) gScroller.spawnCount = 0;
    if (mode < 1 || mode > 14) return;

    DropOldestWhenFull();
    plat::RecordList<LetterRecord>& letters = gScroller.letters;
    letters.Reset();   // no current record: Append adds at the end
    LetterRecord* l = letters.Append();
    if (!l) return;
    const float n = float(gScroller.spawnCount);
    l->code = code;
    // Common values; the modes below change what differs.
    l->x = 30; l->y = 0; l->z = -20;
    l->vx = -0.1f;
    l->sx = 1; l->sy = 2;
    l->red = l->green = l->blue = l->alpha = 1;
    l->phaseA = l->phaseB = l->phaseC = n;
    switch (mode) {
    case 1:
        l->z = -49; l->sy = 1;
        l->phaseA = l->phaseB = l->phaseC = 0;
        break;
    case 2:
        l->vx = -0.15f; l->sx = 2 * std::fabs(gfx::SinDeg(n)) + 1; l->sy = 1;
        l->phaseA = l->phaseB = l->phaseC = 0;
        break;
    case 3:
        l->rotZ = n; l->sx = 2; l->sy = 1;
        l->red = 0.5f; l->green = 0.4f;
        l->phaseA = l->phaseB = l->phaseC = 0;
        break;
    case 4:
        l->rotX = l->rotY = l->rotZ = n;
        l->red = 0.5f; l->green = 0.4f;
        break;
    case 5: case 6: case 7:
        l->red = 0.5f; l->green = 0.4f;
        break;
    case 8: case 9:
        break;
    case 10:
        l->y = 40;
        break;
    case 11:
        l->z = -150;
        break;
    case 12:
        l->x = 0; l->z = -149; l->vx = -0.01f; l->sx = 5; l->sy = 5; l->life = 1000;
        l->phaseA = l->phaseB = l->phaseC = 0;
        break;
    case 13:
        l->x = 0; l->y = -6; l->z = -149; l->rotX = -90; l->vx = -0.01f; l->sx = 5; l->sy = 7; l->life = 1000;
        l->phaseA = l->phaseB = l->phaseC = 0;
        break;
    case 14:
        l->y = -40; l->z = -120;
        break;
    }
}

void DrawScrollerOne(const cfg::ScrollOneBlock& block) {
    const int32_t mode = block.mode;
    ScrollerOneState& store = gScroller;
    gfx::PushMatrix();
    gfx::AlphaPreset();
    glEnable(GL_TEXTURE_2D);

    // Text feed: the position is advanced before it is read, so the text's
    // first character is never shown; past the end reads as code 0.
    store.tick += 1;
    if (store.tick > kSpawnInterval) {
        store.tick = 0;
        store.readPosition += 1;
        const int32_t at = store.readPosition;
        const int32_t code =
            at >= 1 && size_t(at) <= store.text.size() ? int32_t(static_cast<unsigned char>(store.text[size_t(at) - 1])) : 0;
        if (code == kEndMarker) store.readPosition = 1;
        else SpawnLetter(block, code);
    }

    store.phaseP += 1;
    store.phaseQ += 2;

    const uint32_t quad = gfx::Shared().unitQuadList;
    plat::RecordList<LetterRecord>& letters = store.letters;
    letters.Reset();
    while (letters.Next()) {
        LetterRecord& l = *letters.Current();
        // Drawn before the update: a new letter shows at its spawn values.
        gfx::PushMatrix();
        glTranslatef(l.x, l.y, l.z);
        glRotatef(l.rotX, 1, 0, 0);
        glRotatef(l.rotY, 0, 1, 0);
        glRotatef(l.rotZ, 0, 0, 1);
        glScalef(l.sx, l.sy, l.sx);
        glColor4f(l.red, l.green, l.blue, l.alpha);
        // No glyph (0): the quad is drawn untextured in the letter's colour.
        gfx::BindTexture(gfx::GlyphTexture(block.font, l.code));
        gfx::DrawSharedQuad(quad);
        gfx::PopMatrix();

        const bool expired = UpdateLetter(l, mode, block.x0, block.y0, block.depth);
        gfx::WrapDegrees(l.phaseA);
        gfx::WrapDegrees(l.phaseB);
        gfx::WrapDegrees(l.phaseC);
        gfx::WrapDegrees(store.phaseP);
        gfx::WrapDegrees(store.phaseQ);
        if (OutOfBox(l) || expired) letters.DeleteCurrent();
    }

    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    gfx::AlphaReset();
    gfx::PopMatrix();
}

}  // namespace fx
