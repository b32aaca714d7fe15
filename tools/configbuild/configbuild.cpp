// Build-time image builder: configuration TOML (+ slot files) -> the raw
// configuration image that the program embeds.
//   configbuild CONFIG.toml OUT.bin
#include <cstdio>
#include <string>
#include <vector>

#include "tools/configtext/configtext.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: configbuild CONFIG.toml OUT.bin\n");
        return 2;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!cfgtext::BuildImage(argv[1], &image, &error) ||
        !cfgtext::WriteFileAtomic(argv[2], image.data(), image.size(), &error)) {
        std::fprintf(stderr, "configbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
