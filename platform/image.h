// Image store: numbered slots holding decoded 32-bit colour images, and the
// bitmap decoder that fills them. Portable code, no backend.
//
// Pixel colour value: 0x00BBGGRR (red in the low byte, top byte 0).
// Pixels are addressed by (x, y) with (0, 0) the top-left pixel of the picture
// as displayed, whatever row order the bitmap file stored.
//
// Thread rule: main thread only (start-up, font slicing, shutdown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Largest image the store makes: each side at most kMaxImageSide pixels and
// at most kMaxImagePixels pixels in all (256 MB of pixels). Larger requests
// leave the slot empty.
constexpr int32_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

struct DecodedImage {
    int32_t width = 0;               // pixels; 0 for no image
    int32_t height = 0;
    std::vector<uint32_t> pixels;    // width * height values 0x00BBGGRR, rows top to bottom
};

// Decodes an uncompressed Windows bitmap of 4, 8 or 24 bits per pixel
// ("BM", a 40-byte or longer information header, bottom-up or top-down rows
// padded to 4 bytes, a colour table of up to 2^depth entries for 4 and 8
// bits). Reads only data[0 .. size - 1], whatever the headers claim.
// Returns false, leaving *out empty, for anything else: other depths,
// compression, truncated rows or colour tables, zero, negative or too large
// dimensions. A colour index past the end of a short colour table reads as
// black.
bool DecodeBitmap(const uint8_t* data, size_t size, DecodedImage* out);

// Decodes the bitmap at data (size bytes that may be read) into a slot. The
// slot's former image is freed first; on any decoding failure the slot ends
// up empty (width and height 0). Returns whether an image was made.
bool LoadImageFromMemory(int32_t slot, const uint8_t* data, size_t size);

// Makes a new w x h image in targetSlot from the rectangle of sourceSlot with
// top-left corner (x, y). Pixels outside the source image (or of an empty
// source) read as 0, transparent black under the usual key colour. Source and
// target may be the same slot. w or h not positive, or too large: the target
// ends up empty.
void CopyImageRegion(int32_t sourceSlot, int32_t targetSlot, int32_t x, int32_t y, int32_t w, int32_t h);

// Width and height of a slot's image; 0 and 0 for an empty slot.
int32_t ImageWidth(int32_t slot);
int32_t ImageHeight(int32_t slot);

// Pixel reading: OpenImageForReading selects the slot that ReadPixel reads
// until CloseImageForReading. ReadPixel returns 0 outside the image, when no
// image is open, and for an empty slot. Loading or copying into the open slot
// while it is open is allowed; ReadPixel then reads the new image.
void OpenImageForReading(int32_t slot);
uint32_t ReadPixel(int32_t x, int32_t y);
void CloseImageForReading();

// Frees every image of every slot (shutdown).
void ReleaseImages();

}  // namespace plat
