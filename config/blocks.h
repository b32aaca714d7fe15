// The parameter blocks of the configuration image, field by field: name,
// type, unit, the range the effect is designed for and the value the default
// intro ships with, and a one-line meaning. Each list expands into the
// block's record (one 4-byte member per stored field, in block order, so the
// record mirrors the payload's bytes) and into the field table that the
// reader, the tools and the tests use.
//
// Row: X(type, name, unit, low, high, shipped, read, help)
//   type     Int (int32) or Float (IEEE single)
//   unit     "flag" (0 off, else on), "variant" (mode number), "px" (2D
//            pixels), "units" (3D world units), "deg", "px/frame",
//            "units/frame", "deg/frame", "colour" (a 0 ... 1 component of the
//            colour whose fields follow each other red, green, blue),
//            "alpha" (0 ... 1), "font" (glyph-table row), "layout", "blend"
//            (blend preset number), "shape" (sprite shape), "count", or ""
//   low/high the range the effect's variants are designed for (inclusive);
//            a value outside still reads and draws, it is merely unusual
//            (the tools warn about it); a field no variant reads takes any
//   shipped  the default intro's value
//   read     when the intro reads the field: On (an on-flag: the block runs
//            while one of its on-flags is non-zero, and switching it on runs
//            the block's set-up), SetUp (the set-up reads it: a change takes
//            effect when the set-up runs again) or Frame (read by every draw:
//            a change shows in the next frame)
#pragma once

#define CFG_FIELDS_FONTDAT(X) \
    X(Int, on1, "flag", 0, 1, 1, On, "Cut the first font sheet into letters (font 0)") \
    X(Int, layout1, "layout", 1, 3, 1, SetUp, "Cell grid of the first font sheet: 1 = 32-pixel cells, 2 = 16, 3 = 8") \
    X(Int, on2, "flag", 0, 1, 1, On, "Cut the second font sheet into letters (font 1)") \
    X(Int, layout2, "layout", 1, 3, 1, SetUp, "Cell grid of the second font sheet: 1 = 32-pixel cells, 2 = 16, 3 = 8") \
    X(Int, on3, "flag", 0, 1, 0, On, "Cut the third font sheet into letters (font 2)") \
    X(Int, layout3, "layout", 0, 3, 0, SetUp, "Cell grid of the third font sheet: 1 = 32-pixel cells, 2 = 16, 3 = 8; 0 = none")

#define CFG_FIELDS_MIRRDAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the mirror") \
    X(Int, mode, "variant", 1, 6, 5, Frame, "Which mirror: plain, rippling, squashed, or top and bottom")

#define CFG_FIELDS_COPPDAT(X) \
    X(Int, on, "flag", 0, 1, 0, On, "Show the copper bars") \
    X(Int, mode, "variant", 1, 6, 0, Frame, "Which bars: at the top and bottom edges, or one to four at set rows") \
    X(Float, thickness, "px", 1.0, 32.0, 0.0, Frame, "Bar thickness; the edge bars also sit this far from the screen edges") \
    X(Float, speedR, "deg/frame", 0.0, 10.0, 0.0, Frame, "Speed of the red colour wave; 0 keeps red off in the rainbow bars") \
    X(Float, speedG, "deg/frame", 0.0, 10.0, 0.0, Frame, "Speed of the green colour wave of the rainbow bars; 0 keeps green off") \
    X(Float, speedB, "deg/frame", 0.0, 10.0, 0.0, Frame, "Speed of the blue colour wave of the rainbow bars; 0 keeps blue off") \
    X(Int, borders, "flag", 0, 1, 0, Frame, "Frame every bar with two thin lines") \
    X(Int, y1, "px", 0, 600, 0, Frame, "Row of the first rainbow bar") \
    X(Int, y2, "px", 0, 600, 0, Frame, "Row of the second rainbow bar") \
    X(Int, y3, "px", 0, 600, 0, Frame, "Row of the third rainbow bar") \
    X(Int, y4, "px", 0, 600, 0, Frame, "Row of the fourth rainbow bar") \
    X(Float, borderR, "colour", 0.0, 1.0, 0.0, Frame, "Red of the frame lines") \
    X(Float, borderG, "colour", 0.0, 1.0, 0.0, Frame, "Green of the frame lines") \
    X(Float, borderB, "colour", 0.0, 1.0, 0.0, Frame, "Blue of the frame lines")

#define CFG_FIELDS_STARDAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the starfield") \
    X(Int, mode, "variant", 1, 18, 12, SetUp, "How the stars move: streams, slabs, a spinning cube, tunnels, a dot grid") \
    X(Int, count, "count", 0, 10000, 100, SetUp, "Number of stars minus one (100 gives 101 stars)") \
    X(Float, speed, "units/frame", 0.0, 5.0, 1.0, Frame, "How fast the stars fly in the streaming and tunnel variants") \
    X(Float, pointSize, "px", 1.0, 10.0, 1.0, Frame, "Size of each star")

#define CFG_FIELDS_SBOBDAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the flying bobs") \
    X(Int, mode, "variant", 1, 17, 4, SetUp, "How the swarm of bobs is arranged, moves and turns")

#define CFG_FIELDS_LOG1DAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show logo 1 (drawn behind the 3D scene)") \
    X(Int, mode, "variant", 1, 19, 6, Frame, "How logo 1 is shown: shaped, as drifting tiles, reflected or bouncing") \
    X(Int, x, "px", 0, 800, 0, Frame, "Left edge of the logo (not used by the tile variants)") \
    X(Int, y, "px", 0, 600, 0, Frame, "Top edge of the logo (not used by the tile variants)") \
    X(Int, w, "px", 0, 800, 64, Frame, "Width of the logo (not used by the tile variants)") \
    X(Int, h, "px", 0, 600, 64, Frame, "Height of the logo (not used by the tile variants)") \
    X(Float, alpha, "alpha", 0.0, 1.0, 1.0, Frame, "Opacity of the logo in the shaped-sprite variants") \
    X(Int, blend, "blend", 0, 3, 0, Frame, "Blending of the tiles: 0 as is, 1 glow, 2 darken, 3 add")

#define CFG_FIELDS_DTEXDAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the textured cubes and planes") \
    X(Int, mode, "variant", 1, 10, 10, Frame, "Which object: a cube, a grid of cubes, a floor, a ring of cubes, a wall") \
    X(Float, offsetX, "units", -25.0, 25.0, 0.0, Frame, "Moves the object right (negative: left); floors ignore it") \
    X(Float, offsetY, "units", -20.0, 20.0, 0.0, Frame, "Moves the object up (negative: down); floors ignore it") \
    X(Float, distance, "units", 20.0, 100.0, 40.0, Frame, "How far in front of you the object sits; floors ignore it") \
    X(Int, unused, "", -2147483648.0, 2147483647.0, 0, Frame, "Not read by any variant")

#define CFG_FIELDS_LOG2DAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show logo 2 (a square in the 3D scene)") \
    X(Int, mode, "variant", 1, 19, 6, Frame, "How logo 2 moves: still, spinning, flipping, pulsing, circling, placed")

#define CFG_FIELDS_LOG3DAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show logo 3 (drawn over the scene, under the copper bars)") \
    X(Int, blend, "variant", 1, 4, 1, Frame, "How logo 3 is laid over the picture: cut out, glowing, darkening, added") \
    X(Int, x, "px", 0, 800, 0, Frame, "Left edge of the logo") \
    X(Int, y, "px", 0, 600, 0, Frame, "Top edge of the logo") \
    X(Int, w, "px", 0, 800, 0, Frame, "Width of the logo (0 shows nothing)") \
    X(Int, h, "px", 0, 600, 0, Frame, "Height of the logo (0 shows nothing)") \
    X(Int, shape, "shape", 0, 8, 0, Frame, "Outline: 0 plain, 1 twisted, 4 slanted, 5 shifted, 6 and 7 trapezoids, 8 skewed") \
    X(Float, alpha, "alpha", 0.0, 1.0, 0.0, Frame, "Opacity for the glowing, darkening and added ways")

#define CFG_FIELDS_BACKDAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the background picture") \
    X(Int, mode, "variant", 1, 12, 6, Frame, "Stretched or tiled picture, with bars, plasma or a copied band over it") \
    X(Int, spare1, "", -2147483648.0, 2147483647.0, 0, Frame, "Not read by any variant") \
    X(Int, spare2, "", -2147483648.0, 2147483647.0, 0, Frame, "Not read by any variant") \
    X(Int, spare3, "", -2147483648.0, 2147483647.0, 64, Frame, "Not read by any variant") \
    X(Int, spare4, "", -2147483648.0, 2147483647.0, 64, Frame, "Not read by any variant")

#define CFG_FIELDS_SCR1DAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the 3D letter scroller") \
    X(Int, mode, "variant", 1, 14, 6, Frame, "How the 3D letters move, turn and change colour") \
    X(Float, x0, "units", -15.0, 15.0, 0.0, Frame, "Sideways position of the letters flying through you") \
    X(Float, y0, "units", -15.0, 15.0, 0.0, Frame, "Height of the line of letters (sideways place of letters flying in)") \
    X(Float, depth, "units", 10.0, 50.0, 30.0, Frame, "How far in front of you the line of letters runs") \
    X(Int, font, "font", 0, 2, 0, Frame, "Font of the letters")

// The two masks: one list of fields; they differ in where they are drawn and
// in their shipped variant.
#define CFG_FIELDS_MASK(X, ON_HELP, SHIPPED_MODE) \
    X(Int, on, "flag", 0, 1, 1, On, ON_HELP) \
    X(Int, mode, "variant", 1, 4, SHIPPED_MODE, Frame, "Which mask: a box, a framed box, a waving curtain or a waving band") \
    X(Int, x, "px", 0, 800, 0, Frame, "Left edge of the box; where the band's left ends swing") \
    X(Int, y, "px", 0, 600, 0, Frame, "Top edge of the box; first row of the curtain or band") \
    X(Int, w, "px", 0, 800, 0, Frame, "Width of the box; where the right ends of the curtain or band swing") \
    X(Int, h, "px", 0, 600, 0, Frame, "Height of the box; last row of the curtain or band") \
    X(Float, red, "colour", 0.0, 1.0, 0.0, Frame, "Red of the mask") \
    X(Float, green, "colour", 0.0, 1.0, 0.0, Frame, "Green of the mask") \
    X(Float, blue, "colour", 0.0, 1.0, 0.0, Frame, "Blue of the mask") \
    X(Float, alpha, "alpha", 0.0, 1.0, 0.0, Frame, "Opacity of the mask (when blended)") \
    X(Int, blend, "blend", 0, 3, 0, Frame, "Blending of the mask: 0 as is, 1 glow, 2 darken, 3 add")
#define CFG_FIELDS_MSK1DAT(X) CFG_FIELDS_MASK(X, "Show mask 1 (drawn behind the 3D scene)", 3)
#define CFG_FIELDS_MSK2DAT(X) CFG_FIELDS_MASK(X, "Show mask 2 (drawn over the 3D scene)", 2)

#define CFG_FIELDS_MUSISTT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Play the music")

#define CFG_FIELDS_SCR2DAT(X) \
    X(Int, on, "flag", 0, 1, 1, On, "Show the flat letter scroller") \
    X(Int, mode, "variant", 1, 10, 5, Frame, "How the flat letters move: scrolling, turning, bouncing, falling, orbiting") \
    X(Float, speed, "px/frame", 1.0, 10.0, 2.5, Frame, "Scroll speed, rounded to whole pixels") \
    X(Float, y, "px", 0.0, 600.0, 430.0, Frame, "Base line of the text (centre of the orbit when orbiting)") \
    X(Int, size, "px", 8, 100, 45, Frame, "Width and height of each letter") \
    X(Int, font, "font", 0, 2, 0, Frame, "Font of the letters")

