"""Contact sheet: every picture and both font sheets, enlarged, on mid grey."""
from PIL import Image, ImageDraw, ImageFont

from bmp import Bitmap
from shade import SANS_BOLD

BACKGROUND = (128, 128, 128)

# (file, scale, column, row) on a coarse layout grid
LAYOUT = [
    [("sbob.bmp", 8), ("back.bmp", 3), ("logo1.bmp", 3), ("logo2.bmp", 3)],
    [("logo3.bmp", 3), ("texture.bmp", 3), ("texture.bmp", "tiled")],
    [("font1.bmp", 2)],
    [("font2.bmp", 2)],
]


def to_image(data):
    bmp = Bitmap(data)
    img = Image.new("RGB", (bmp.width, bmp.height))
    img.putdata([bmp.palette[v] for row in bmp.rows for v in row])
    return img


def contact_sheet(files):
    """`files` maps asset names to their bytes; returns a PIL image."""
    font = ImageFont.truetype(SANS_BOLD, 14)
    margin, label_h = 16, 22
    tiles = []
    for row in LAYOUT:
        line = []
        for name, scale in row:
            img = to_image(files[name])
            if scale == "tiled":
                tiled = Image.new("RGB", (img.width * 3, img.height * 3))
                for ty in range(3):
                    for tx in range(3):
                        tiled.paste(img, (tx * img.width, ty * img.height))
                line.append(("%s (3 x 3 tiles)" % name, tiled))
            else:
                big = img.resize((img.width * scale, img.height * scale), Image.NEAREST)
                line.append(("%s  %dx%d  x%d" % (name, img.width, img.height, scale), big))
        tiles.append(line)
    def tile_w(label, img):
        return max(img.width, int(font.getlength(label)))

    width = max(sum(tile_w(lb, t) for lb, t in line) + margin * (len(line) + 1) for line in tiles)
    height = sum(max(t.height for _, t in line) + label_h + margin for line in tiles) + margin
    sheet = Image.new("RGB", (width, height), BACKGROUND)
    draw = ImageDraw.Draw(sheet)
    y = margin
    for line in tiles:
        x = margin
        for label, img in line:
            draw.text((x, y), label, font=font, fill=(255, 255, 255))
            sheet.paste(img, (x, y + label_h))
            x += max(img.width, int(draw.textlength(label, font=font))) + margin
        y += max(t.height for _, t in line) + label_h + margin
    return sheet
