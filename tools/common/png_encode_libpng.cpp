// EncodePng (png_writer.h) through libpng.
#include "tools/common/png_writer.h"

#include <png.h>

namespace tool {

namespace {
// libpng's write callback appends each block it produces to the vector registered as the io
// pointer in png_set_write_fn, so the whole file builds up in memory.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Flush callback with nothing to do, since the output is a vector in memory.
void FlushNothing(png_structp) {}
}  // namespace

bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    // libpng reports errors by longjmp back to this setjmp; a nonzero return marks the encode
    // failed and falls through to the cleanup below.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    else if (ok) {
        png_set_write_fn(png, out, AppendBytes, FlushNothing);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Row y starts y * width * 3 bytes into rgb; for example, with width 4, row 2 starts at
        // byte 24.
        for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t(y) * width * 3));
        png_write_end(png, nullptr);
    }
    // Frees whichever structs were created, passing null for any that were not.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok && error) *error = "cannot encode the picture";
    return ok;
}

}  // namespace tool
