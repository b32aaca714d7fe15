"""The two scroll texts. Only codes 32 ... 91 appear: the fonts have no other glyphs."""

SCROLL1 = "ZQ"

SCROLL2_LENGTH = 1001

_SCROLL2_PARTS = [
    "GREETINGS, HUMANS AND MACHINES! THIS IS <ZQ>, A LITTLE INTRO THAT BUILDS "
    "ITSELF FROM ONE BLOCK OF DATA: PICTURES, FONTS, TEXTS AND MUSIC ALL LIVE IN "
    "THE PROGRAM AND NOTHING COMES FROM OUTSIDE.",
    "ON SCREEN YOU SEE A STARFIELD RUSHING BY, SINE BOBS DANCING IN 3D, TEXTURED "
    "PLANES, A SPINNING LOGO, RASTER BARS SWINGING OVER THE BACKDROP, A MIRROR "
    "AND THIS HUMBLE SCROLLER WAVING ITS LETTERS AT YOU.",
    "THE TUNE IS A 4 CHANNEL XM IN A MINOR, BUILT NOTE BY NOTE BY OUR OWN "
    "GENERATOR: KICK, SNARE AND HATS, A ROLLING BASS, ARPEGGIO CHORDS AND A "
    "SINGING LEAD WITH VIBRATO AND SLIDES. EVERY SAMPLE IS PURE MATHS.",
    "GREETINGS FLY OUT TO: PIXEL PIRATES - CRTC CREW - THE SILICON SQUIRRELS - "
    "NULL POINTER SOCIETY - BLITTER BROTHERS - VECTOR VANDALS - "
    "LOW MEMORY HEROES - THE PALETTE CYCLISTS - RASTER RANGERS - "
    "SCANLINE SISTERS - AND EVERYONE WHO STILL COUNTS CYCLES FOR FUN!",
    "CODE, GRAPHICS AND MUSIC BY THE ZQ TEAM IN THE YEAR OF THE BIT.",
    "PRESS ESC TO LEAVE, OR STAY AND WATCH IT WRAP AROUND.",
]


def scroll2():
    text = "   ".join(_SCROLL2_PARTS)
    if len(text) > SCROLL2_LENGTH:
        raise ValueError("scroll text is %d characters, more than %d"
                         % (len(text), SCROLL2_LENGTH))
    # pad the tail with a row of dots so the wrap-around has a breather
    text += " " + "." * (SCROLL2_LENGTH - len(text) - 1) if len(text) < SCROLL2_LENGTH else ""
    text = text[:SCROLL2_LENGTH]
    bad = [c for c in text if not 32 <= ord(c) <= 91]
    if bad:
        raise ValueError("characters without a glyph: %r" % sorted(set(bad)))
    return text


TEXTS = [("scroll1.txt", lambda: SCROLL1), ("scroll2.txt", scroll2)]
