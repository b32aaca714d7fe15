// Writes the seed corpus of the bitmap decoder fuzzer into the folder given
// as the argument: small bitmaps of every depth and row order, with short and
// full colour tables, made by code.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/bmp_writer.h"

// Writes 36 seed bitmaps, named seed_0.bmp onward in the folder given: each of the 4-, 8- and
// 24-bit depths in both row orders at six sizes, each built as a BmpPicture and encoded by
// WriteBmp. It stops with status 1 at the first file that cannot be opened, fully written or
// closed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_bitmap <folder>\n");
        return 1;
    }
    using testing_support::BmpPicture;
    int written = 0;
    // The counter advances even when a write fails, so each call gets its own file name.
    auto write = [&](const std::vector<uint8_t>& bytes) {
        const std::string path = std::string(argv[1]) + "/seed_" + std::to_string(written++) + ".bmp";
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && ok;
    };
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 2}, {5, 3}, {7, 1}, {16, 16}};
    for (int depth : {4, 8, 24})
        for (bool topDown : {false, true})
            for (const auto& size : sizes) {
                BmpPicture picture;
                picture.width = size[0];
                picture.height = size[1];
                picture.depth = depth;
                picture.topDown = topDown;
                // 4-bit pictures always get 16 entries; 8-bit ones get a full 256-entry table only
                // at size 3x2 and a short 5-entry table otherwise; 24-bit ones get none.
                const uint32_t colours = depth == 4 ? 16 : depth == 8 ? (size[0] == 3 ? 256 : 5) : 0;
                for (uint32_t i = 0; i < colours; ++i) picture.palette.push_back(0x3B1F07u * (i + 1) & 0xFFFFFFu);
                for (int n = 0; n < size[0] * size[1]; ++n)
                    picture.pixels.push_back(depth == 24 ? 0x10305u * uint32_t(n) : uint32_t(n * 3) % 16);
                if (!write(testing_support::WriteBmp(picture))) {
                    std::fprintf(stderr, "seed_bitmap: cannot write into %s\n", argv[1]);
                    return 1;
                }
            }
    return 0;
}
