// Image store: numbered slots of decoded images. Slots are made on first use
// and any int32 number is a valid slot; the intro uses 1000 (the image that
// MakeTexture reads) and 999 (a whole font sheet).
#include "platform/image.h"

#include <unordered_map>

namespace plat {

namespace {

// Slot table and the slot open for ReadPixel; written only by the procedures
// of this file, on the main thread.
struct ImageStore {
    std::unordered_map<int32_t, DecodedImage> slots;
    bool reading = false;
    int32_t readSlot = 0;
};
ImageStore gStore;

const DecodedImage* Find(int32_t slot) {
    auto found = gStore.slots.find(slot);
    return found == gStore.slots.end() ? nullptr : &found->second;
}

}  // namespace

bool LoadImageFromMemory(int32_t slot, const uint8_t* data, size_t size) {
    DecodedImage& image = gStore.slots[slot];
    image = DecodedImage{};   // frees the former image before decoding
    return DecodeBitmap(data, size, &image);
}

void CopyImageRegion(int32_t sourceSlot, int32_t targetSlot, int32_t x, int32_t y, int32_t w, int32_t h) {
    DecodedImage copy;
    if (w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && int64_t(w) * h <= kMaxImagePixels) {
        copy.width = w;
        copy.height = h;
        copy.pixels.assign(size_t(w) * size_t(h), 0);
        if (const DecodedImage* source = Find(sourceSlot)) {
            for (int32_t row = 0; row < h; ++row) {
                const int64_t sy = int64_t(y) + row;
                if (sy < 0 || sy >= source->height) continue;
                for (int32_t column = 0; column < w; ++column) {
                    const int64_t sx = int64_t(x) + column;
                    if (sx < 0 || sx >= source->width) continue;
                    copy.pixels[size_t(row) * size_t(w) + size_t(column)] =
                        source->pixels[size_t(sy) * size_t(source->width) + size_t(sx)];
                }
            }
        }
    }
    gStore.slots[targetSlot] = std::move(copy);
}

int32_t ImageWidth(int32_t slot) {
    const DecodedImage* image = Find(slot);
    return image ? image->width : 0;
}

int32_t ImageHeight(int32_t slot) {
    const DecodedImage* image = Find(slot);
    return image ? image->height : 0;
}

void OpenImageForReading(int32_t slot) {
    gStore.reading = true;
    gStore.readSlot = slot;
}

uint32_t ReadPixel(int32_t x, int32_t y) {
    if (!gStore.reading) return 0;
    const DecodedImage* image = Find(gStore.readSlot);
    if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    return image->pixels[size_t(y) * size_t(image->width) + size_t(x)];
}

void CloseImageForReading() { gStore.reading = false; }

void ReleaseImages() {
    gStore.slots.clear();
    gStore.reading = false;
}

}  // namespace plat
