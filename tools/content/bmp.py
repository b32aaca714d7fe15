"""Palette bitmap writer and reader (uncompressed 4- and 8-bit Windows BMP).

Files follow the classic layout: a 14-byte file header, a 40-byte info header,
the colour table (4 bytes per entry, blue-green-red-zero), then the pixel rows
bottom-up, each padded to a multiple of 4 bytes.
"""
import struct

FILE_HEADER = 14
INFO_HEADER = 40


def row_bytes(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def encode(pixels, palette, bpp, trailer=0):
    """Return BMP bytes for `pixels` (list of rows, top row first, palette indices).

    `palette` is a list of (r, g, b); its length becomes the colour table size.
    `trailer` appends that many zero bytes after the pixel rows (counted in the
    file size, not in the image size).
    """
    height = len(pixels)
    width = len(pixels[0])
    colours = len(palette)
    if bpp not in (4, 8):
        raise ValueError("only 4- and 8-bit bitmaps are written")
    if colours > (1 << bpp):
        raise ValueError("palette larger than the bit depth allows")
    stride = row_bytes(width, bpp)
    image = bytearray()
    for row in reversed(pixels):
        if len(row) != width:
            raise ValueError("ragged pixel rows")
        line = bytearray(stride)
        for x, value in enumerate(row):
            value = int(value)
            if not 0 <= value < colours:
                raise ValueError("pixel index %d outside the palette" % value)
            if bpp == 8:
                line[x] = value
            elif x & 1:
                line[x >> 1] |= value
            else:
                line[x >> 1] = value << 4
        image += line
    table = bytearray()
    for r, g, b in palette:
        table += bytes((int(b), int(g), int(r), 0))
    offset = FILE_HEADER + INFO_HEADER + len(table)
    total = offset + len(image) + trailer
    head = struct.pack("<2sIHHI", b"BM", total, 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", INFO_HEADER, width, height, 1, bpp, 0,
                       len(image), 2835, 2835, colours, 0)
    return head + info + bytes(table) + bytes(image) + bytes(trailer)


class Bitmap:
    """A decoded palette bitmap: header fields, palette and top-down index rows."""

    def __init__(self, data):
        if len(data) < FILE_HEADER + INFO_HEADER or data[:2] != b"BM":
            raise ValueError("not a bitmap file")
        (_, self.file_size, _, _, self.offset) = struct.unpack_from("<2sIHHI", data, 0)
        (self.info_size, self.width, self.height, self.planes, self.bpp,
         self.compression, self.image_size, _, _, self.colours_used,
         _) = struct.unpack_from("<IiiHHIIiiII", data, FILE_HEADER)
        if self.info_size != INFO_HEADER:
            raise ValueError("unexpected info header size %d" % self.info_size)
        if self.bpp not in (4, 8) or self.compression != 0:
            raise ValueError("only uncompressed 4- and 8-bit bitmaps are read")
        count = self.colours_used or (1 << self.bpp)
        base = FILE_HEADER + INFO_HEADER
        self.palette = [(data[base + 4 * i + 2], data[base + 4 * i + 1], data[base + 4 * i])
                        for i in range(count)]
        stride = row_bytes(self.width, self.bpp)
        if self.offset + stride * self.height > len(data):
            raise ValueError("pixel rows run past the end of the file")
        rows = []
        for y in range(self.height):
            start = self.offset + (self.height - 1 - y) * stride
            line = data[start:start + stride]
            if self.bpp == 8:
                rows.append(list(line[:self.width]))
            else:
                rows.append([(line[x >> 1] >> (0 if x & 1 else 4)) & 15
                             for x in range(self.width)])
        self.rows = rows

    def rgb(self, x, y):
        return self.palette[self.rows[y][x]]
