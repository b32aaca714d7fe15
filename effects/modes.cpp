// The variants of every effect, in mode order: a short name for pickers and
// one line on what the viewer sees. Directions are as seen from the viewer;
// "toward you" is out of the screen.
#include "effects/modes.h"

namespace fx {

namespace {

// Each entry holds a mode number, a short name and a one-line description, in that order. In every
// table of this file the numbers run 1, 2, 3 ... without a gap, so mode k sits at index k - 1. A
// new variant goes at the end with the next number, because an entry inserted in the middle would
// shift every later mode to another index. Here that gives the starfield modes 1 ... 18.
constexpr ModeInfo kStars[] = {
    {1, "column flying toward you", "A square column of stars streams out of the screen toward you"},
    {2, "column flying away", "A square column of stars streams into the screen, away from you"},
    {3, "column toward you, turning left", "Stars stream toward you while the column turns slowly anticlockwise"},
    {4, "column toward you, turning right", "Stars stream toward you while the column turns slowly clockwise"},
    {5, "flat slab drifting right", "A wide, flat layer of stars slides to the right and wraps round"},
    {6, "flat slab drifting left", "A wide, flat layer of stars slides to the left and wraps round"},
    {7, "upright slab falling", "A tall, thin wall of stars falls down the screen and wraps round"},
    {8, "upright slab rising", "A tall, thin wall of stars rises up the screen and wraps round"},
    {9, "cube on a turning wind", "A cube of stars drifts together in one direction that slowly swings round"},
    {10, "cube drifting diagonally", "A cube of stars drifts right, down and toward you at a fixed pace"},
    {11, "cube spinning on two axes", "A cube of stars spins in place about the vertical and the view axis"},
    {12, "cube breathing in and out", "A cube of stars surges slowly toward you and back again"},
    {13, "tunnel toward you", "Stars gather on a ring and stream toward you as a tube, landing at random angles"},
    {14, "tunnel away from you", "Stars gather on a ring and stream away from you as a tube"},
    {15, "tunnel toward you, turning", "A tube of stars streams toward you while it turns slowly anticlockwise"},
    {16, "tunnel toward you, turning back", "A tube of stars streams toward you while it turns slowly clockwise"},
    {17, "wobbling tunnel", "A turning tube of stars streams toward you, its ring wobbling and sliding sideways"},
    {18, "wobbling dot grid", "A flat grid of dots in which every dot circles a little, in a rolling wave"},
};

// Bob modes 1 ... 17. Pairs such as 9 and 10, 11 and 12, 13 and 14, and 15 and 16 differ only in
// direction, and their texts are written to mirror each other word for word; a change to one
// usually belongs in both.
constexpr ModeInfo kBobs[] = {
    {1, "box drifting toward you", "A box of bobs floats slowly toward you, without turning"},
    {2, "box spinning, bobs facing you", "The box spins about the view axis as it drifts toward you; every bob faces you"},
    {3, "box spinning with its bobs", "The box spins about the view axis as it drifts toward you; the bobs spin with it"},
    {4, "box tumbling, bobs facing you", "The box turns on two axes while drifting toward you; every bob faces you"},
    {5, "box turning, bobs tilting", "The box drifts diagonally while it turns; the bobs tilt as it goes round"},
    {6, "swaying box, bobs tilting", "The box sways sideways and turns on two axes; the bobs tilt as it turns"},
    {7, "swaying box rushing at you", "A fast stream of bobs toward you, swaying sideways and turning over"},
    {8, "turning floor", "The bobs lie on a flat floor that turns about the vertical, each facing you"},
    {9, "box drifting left", "A box of bobs slides steadily to the left, without turning"},
    {10, "box drifting right", "A box of bobs slides steadily to the right, without turning"},
    {11, "box rolling, drifting left", "The box rolls over on its horizontal axis while its bobs slide left"},
    {12, "box rolling back, drifting right", "The box rolls the other way on its horizontal axis while its bobs slide right"},
    {13, "helix flowing toward you", "The bobs form a spiral that flows toward you along the view axis"},
    {14, "helix flowing away", "The bobs form a spiral that flows away from you along the view axis"},
    {15, "spinning tube toward you", "The bobs line a tube that spins while they flow toward you"},
    {16, "spinning tube away from you", "The bobs line a tube that spins while they flow away from you"},
    {17, "tube swinging round", "A tube of bobs swings round the vertical while its bobs creep slowly along it"},
};

// Textured-object modes 1 ... 10. The counts in the short names of modes 4, 5 and 8 (35, 99, ten)
// come back in the descriptions as seven by five, eleven by nine and ten cubes, so they change
// together.
constexpr ModeInfo kTexObjects[] = {
    {1, "big tumbling cube", "One large textured cube tumbling in place"},
    {2, "glowing cube swinging in depth", "A glowing cube tumbles toward you and back, shading from magenta to cyan"},
    {3, "see-through cube bouncing", "A half-transparent glowing cube tumbles and bounces toward you"},
    {4, "grid of 35 cubes", "Seven by five glowing cubes tumbling and wobbling in a rolling wave"},
    {5, "grid of 99 cubes", "Eleven by nine glowing cubes packed close, tumbling and wobbling fast"},
    {6, "turning floor", "A huge floor tiled with the picture turns slowly below you"},
    {7, "turning floor and ceiling", "A tiled floor and a tiled ceiling turn slowly above and below you"},
    {8, "ring of ten cubes", "Ten tumbling cubes circle on a ring in front of you, bobbing and pulsing in size"},
    {9, "bouncing wall", "A huge tiled wall bounces toward you and back"},
    {10, "bouncing, turning wall", "A huge tiled wall bounces toward you and back while it turns slowly"},
};

// Logo 2 modes 1 ... 19, matching PlaceLogo's cases; any other number draws nothing. The size
// words follow its scales. Mode 8 scales by 5 sin X + 6, which runs from 1 to 11, hence "almost to
// nothing". Mode 9 uses |sin X| and stays between 6 and 11. Modes 4 to 6 return the small quad,
// hence "smaller". Modes 16 and 17 sit at depth 80 instead of 60, "a little farther away". Modes
// 14 and 15 place their second square from the first one's frame, which the descriptions call
// "thrown".
constexpr ModeInfo kLogoTwo[] = {
    {1, "still logo", "The logo hangs still in the middle, facing you"},
    {2, "logo spinning left", "The logo spins anticlockwise about its centre"},
    {3, "logo spinning right", "The logo spins clockwise about its centre"},
    {4, "small logo flipping forward", "A smaller logo flips over its horizontal axis, top toward you"},
    {5, "small logo flipping back", "A smaller logo flips over its horizontal axis, top away from you"},
    {6, "small logo tumbling", "A smaller logo tumbles slowly on all three axes"},
    {7, "big logo tumbling", "The logo tumbles slowly on all three axes"},
    {8, "logo pulsing deep", "The logo's width and height swell and shrink by turns, almost to nothing"},
    {9, "logo pulsing gently", "The logo's width and height swell and shrink by turns, staying large"},
    {10, "logo circling", "The logo travels round and round a circle about the middle of the screen"},
    {11, "pulsing logo wandering", "The logo pulses in size while it wanders on a looping path round the middle"},
    {12, "tumbling logo wandering", "A large pulsing logo tumbles while it wanders on a looping path"},
    {13, "logo flipping and pulsing", "The logo flips over its horizontal axis, its size pulsing as it turns"},
    {14, "two logos flipping", "Two flipping, pulsing logos, the second thrown wide from the first"},
    {15, "two logos flipping in depth", "Two flipping logos that swing toward you and back, the second thrown from the first"},
    {16, "logo below the middle", "The logo stands still below the middle, a little farther away"},
    {17, "logo above the middle", "The logo stands still above the middle, a little farther away"},
    {18, "logo lying back, low", "The logo lies tilted back like a floor below the middle"},
    {19, "logo tipped forward, high", "The logo is tipped forward like a ceiling above the middle"},
};

// Logo 1 modes 1 ... 19, matching DrawLogoOne's switch. Modes 1 ... 9 pass shape mode - 1, so
// modes 3 and 4 draw shapes 2 and 3, which have no area, hence "nothing shows". In modes 10 and 11
// a tile moves 2 pixels a frame times its layer factor of 0.5, 1 or 1.5: 1, 2 or 3 pixels, front
// fastest. In mode 19 the colour is red 1 - |sin P|, green 1, blue |sin P|. P = 0 gives yellow (1,
// 1, 0) and P = 90 gives cyan (0, 1, 1).
constexpr ModeInfo kLogoOne[] = {
    {1, "plain logo", "The logo as a still rectangle at its place and opacity"},
    {2, "logo with twisted corners", "The logo with its corners pushed round a little, as if twisted"},
    {3, "logo squeezed to a line", "The logo squeezed to no width: nothing shows"},
    {4, "logo flattened to a line", "The logo flattened to no height: nothing shows"},
    {5, "slanted logo", "The logo slanted, its top edge pushed 50 pixels right"},
    {6, "logo with shifted corner", "The logo with its top edge lowered and its right edge pushed out by 20 pixels"},
    {7, "logo widening upward", "The logo as a trapezoid, wider at the top"},
    {8, "logo widening downward", "The logo as a trapezoid, wider at the bottom"},
    {9, "logo skewed right", "The logo stretched right: the top edge by its width, the bottom by its height"},
    {10, "tiles drifting right", "The screen full of logo tiles in three layers drifting right, the front ones fastest"},
    {11, "tiles drifting left", "The screen full of logo tiles in three layers drifting left, the front ones fastest"},
    {12, "tiles swirling", "Three layers of logo tiles drifting in a swirling, changing direction"},
    {13, "tiles swaying", "Three layers of logo tiles swaying back and forth, mostly up and down"},
    {14, "tiles in random drifts", "Logo tiles stand still, then drift a new random way every few seconds"},
    {15, "tiles wandering", "Three layers of logo tiles drifting in an irregular, wandering direction"},
    {16, "logo with reflection", "The logo with a half-transparent upside-down copy of itself"},
    {17, "bouncing logo", "The logo bounces down from its place and back, over and over"},
    {18, "bouncing, squashing logo", "The logo bounces while its height stretches and squashes"},
    {19, "bouncing logo changing colour", "The logo bounces and stretches while it shades from yellow to cyan"},
};

// Scroller 1 modes 1 ... 14. Scroller 2 below numbers its variants on its own, so the same number
// names unrelated variants in the two scrollers; for example, mode 3 is wide rolling letters here
// and letters turning round there.
constexpr ModeInfo kScrollOne[] = {
    {1, "letters turning round", "A line of letters drifts left, each turning round about the vertical"},
    {2, "bobbing letters of many widths", "Letters of different widths drift left, bobbing up and down together"},
    {3, "wide letters rolling", "Wide blue letters drift left, rolling slowly while they swell and shrink"},
    {4, "letters tumbling on a wave", "Blue letters drift left on a wave, tumbling on all three axes"},
    {5, "tall wave", "Tall blue letters drift left on a high rolling wave"},
    {6, "colour-cycling wave", "Letters drift left on a rolling wave, stretching and changing colour"},
    {7, "bouncing letters, colour cycling", "Letters bounce above the line as they drift left, stretching and changing colour"},
    {8, "letters hopping at you", "Letters hop up and toward you as they drift left"},
    {9, "rocking letters", "Letters drift left on a wave, rocking and leaning as they go"},
    {10, "letters dropping and flung up", "Each letter drops onto the line, then is flung up spinning near the left"},
    {11, "letters flying in from afar", "Each letter flies in from the distance and stops at one spot"},
    {12, "big letters flying through you", "Big tilted letters fly one by one from the distance through you"},
    {13, "big letters along the floor", "Big letters lying flat slide along a floor below you, toward you"},
    {14, "letters rising, swinging, sinking", "Each letter rises from below, swings round on the line, then sinks away"},
};

// Scroller 2 modes 1 ... 10; only modes 9 and 10 describe a ring rather than a straight scroll.
constexpr ModeInfo kScrollTwo[] = {
    {1, "plain line", "Letters scroll left in a straight line"},
    {2, "letters spinning flat", "Letters scroll left, each spinning about its centre"},
    {3, "letters turning round", "Letters scroll left, each turning round about the vertical"},
    {4, "letters flipping over", "Letters scroll left, each flipping over its horizontal axis"},
    {5, "hopping, turning letters", "Letters scroll left, hopping below the line and turning about the vertical"},
    {6, "letters stretching and flipping", "Letters scroll left, stretching tall, flat and upside down by turns"},
    {7, "letters circling and turning", "Letters scroll left, each swinging round in a small circle as it turns"},
    {8, "letters falling and bouncing", "Letters drop in from above and bounce about the line, sinking deeper each time"},
    {9, "letters orbiting", "Letters circle in a large ring centred on the base line at mid-screen"},
    {10, "letters looping", "Turning letters loop round a large ring on the base line, kept off the edges"},
};

// Background modes 1 ... 12. Modes 1 to 4 and 12 describe the picture alone, while 5 to 11
// describe something drawn over it.
constexpr ModeInfo kBackgrounds[] = {
    {1, "stretched picture", "The picture stretched over the whole screen"},
    {2, "tiled picture", "The picture tiled over the whole screen in 100-pixel squares"},
    {3, "tiled top and bottom", "A row of picture tiles along the top and along the bottom"},
    {4, "tiled left and right", "A column of picture tiles down the left and down the right"},
    {5, "fanning grey bars", "Over the picture, grey bars swing up and down, fanning out from the middle"},
    {6, "glowing swinging bars", "Over the picture, ten glowing bars swing up and down one after another"},
    {7, "swinging bar stack", "Over the picture, a stack of grey bars waves while the whole stack swings"},
    {8, "swinging coloured stack", "Over the picture, a fixed stack of coloured bars swings up and down"},
    {9, "bars sliding down", "Over the picture, glowing bars slide down the screen, green turning to magenta"},
    {10, "red and blue plasma", "Over the picture, a wide band of small dots shimmers in red and blue"},
    {11, "rippling plasma", "Over the picture, a band of big soft dots ripples and shimmers"},
    {12, "copied band", "The picture, with a band from its upper middle repeated at the bottom"},
};

// Logo 3 picks its variant by its blend way.
constexpr ModeInfo kLogoThree[] = {
    {1, "cut-out logo", "The logo drawn solid, with its black background cut away"},
    {2, "glowing logo", "The logo's colours added to the picture, as strong as the opacity says"},
    {3, "darkening logo", "The picture darkened under the logo, with the logo's colours mixed in"},
    {4, "added logo", "The logo's colours added to the picture at full strength"},
};

// Mask modes 1 ... 4, matching DrawMask. "Every other row" is the step of 2 in its row loops, and
// the "thin white frame" is FrameRect in white with the mask's alpha at line width 2. Mode 4's
// ends are "out of step" because the left end uses the sine and the right end the cosine of the
// same angle. That puts them a quarter period apart, each swinging 15 pixels about x or w.
constexpr ModeInfo kMasks[] = {
    {1, "filled box", "A box of flat colour"},
    {2, "framed box", "A box of flat colour with a thin white frame"},
    {3, "waving curtain", "Lines on every other row from the left edge, their right ends waving"},
    {4, "waving band", "Lines on every other row, both ends waving out of step"},
};

constexpr ModeInfo kMirrors[] = {
    {1, "plain mirror", "The bottom of the screen reflects the picture above it, darkened and tinted blue"},
    {2, "rippling mirror", "The reflection at the bottom ripples sideways like water"},
    {3, "squashed mirror", "The bottom reflects a tall stretch of the picture, squashed four times"},
    {4, "squashed, wavy mirror", "The squashed reflection at the bottom shivers in thin strips"},
    {5, "mirrors top and bottom", "The picture is reflected at the bottom and, upside down, at the top"},
    {6, "squashed mirrors top and bottom", "Squashed reflections at the top and bottom, the bottom one shivering"},
};

// Copper modes 1 ... 6. Modes 3 to 6 differ, by their texts, only in how many bars cross the
// screen, and that number is mode - 2.
constexpr ModeInfo kCoppers[] = {
    {1, "red and green edge bars", "Bars along the top and bottom edges shading between red and green"},
    {2, "rainbow edge bars", "Rainbow bars along the top and bottom edges, their colours flowing across"},
    {3, "one rainbow bar", "One rainbow bar across the screen, its colours flowing along it"},
    {4, "two rainbow bars", "Two rainbow bars across the screen, their colours flowing along them"},
    {5, "three rainbow bars", "Three rainbow bars across the screen, their colours flowing along them"},
    {6, "four rainbow bars", "Four rainbow bars across the screen, their colours flowing along them"},
};

}  // namespace

// Each span covers its whole table, so its size is both the entry count and the highest valid
// mode. For example, kStarfieldModes.size() is 18 and a valid starfield mode k satisfies 1 <= k <=
// 18. Span's constructor from an array is constexpr and the arrays are constexpr, so these spans
// are constant-initialized and hold their values before any dynamic initialization runs.
const std::span<const ModeInfo> kStarfieldModes(kStars);
const std::span<const ModeInfo> kBobModes(kBobs);
const std::span<const ModeInfo> kTexObjectModes(kTexObjects);
// Size 19, the same as the last case PlaceLogo handles; a mode past it returns kNone and draws
// nothing.
const std::span<const ModeInfo> kLogoTwoModes(kLogoTwo);
// Size 19, the same as the last case of DrawLogoOne's switch, which lets blending off for any
// other number.
const std::span<const ModeInfo> kLogoOneModes(kLogoOne);
// Size 14. It is read with its own numbering, separate from kScrollerTwoModes.
const std::span<const ModeInfo> kScrollerOneModes(kScrollOne);
// Size 10, separate from scroller 1's numbers.
const std::span<const ModeInfo> kScrollerTwoModes(kScrollTwo);
const std::span<const ModeInfo> kBackgroundModes(kBackgrounds);
// Indexed by the blend way that DrawLogoThree switches on, 1 ... 4, not by a mode field; a way
// outside that range draws no logo.
const std::span<const ModeInfo> kLogoThreeModes(kLogoThree);
// Size 4, DrawMask's modes; mask 1 and mask 2 both read this one table.
const std::span<const ModeInfo> kMaskModes(kMasks);
// Size 6, DrawMirror's cases; any other mode leaves the frame as drawn.
const std::span<const ModeInfo> kMirrorModes(kMirrors);
// Size 6; the last mode, 6, is the four-bar variant.
const std::span<const ModeInfo> kCopperModes(kCoppers);

}  // namespace fx
