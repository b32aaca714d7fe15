// An intro executable in memory and the configuration image inside it, found
// by its chain of 27 markers at their fixed offsets. Works on any executable
// that embeds the image, whatever platform it was built for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/errors.h"
#include "tools/common/files.h"

namespace tool {

struct IntroFile {
    std::string path;
    std::vector<uint8_t> bytes;   // the whole executable
    size_t imageOffset = 0;       // where the configuration image starts
    uint8_t* image() { return bytes.data() + imageOffset; }
    const uint8_t* image() const { return bytes.data() + imageOffset; }
};

// Reads the file and finds its image.
Status LoadIntro(const std::string& path, IntroFile* intro);
// Finds the configuration image in bytes: the one offset at which every
// marker of the chain sits where it belongs.
Status LocateImage(const std::vector<uint8_t>& bytes, const std::string& path, size_t* offset);
// The intro built beside this introtool.
std::string DefaultIntroPath();

}  // namespace tool
