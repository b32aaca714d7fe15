/*
 * Loads an executable into memory and finds where its configuration image starts by scanning for
 * the layout's chain of markers. LoadIntro reads the file and then runs LocateImage, so
 * imageOffset holds a real position only when LoadIntro succeeds. When no offset holds a full
 * chain, LocateImage reports the offset that came closest. DefaultIntroPath names the intro beside
 * the running tool.
 */
#include "tools/introtool/intro_file.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstring>
#include <filesystem>

#include "config/layout.h"
#include "tools/configtext/configtext.h"

namespace tool {

namespace fs = std::filesystem;

Status LoadIntro(const std::string& path, IntroFile* intro) {
    intro->path = path;
    if (Status s = ReadInput(path, cfgtext::kExecutableLimit, &intro->bytes); !s.ok()) return s;
    return LocateImage(intro->bytes, path, &intro->imageOffset);
}

Status LocateImage(const std::vector<uint8_t>& bytes, const std::string& path, size_t* offset) {
    const uint8_t first[8] = {'F', 'O', 'N', 'T', 'D', 'A', 'T', 0};
    size_t found = 0, candidates = 0;
    size_t bestOffset = 0;
    uint32_t bestBlocks = 0;   // blocks of the longest partial chain
    // Only offsets where a whole image fits are tried, so a file shorter than one image goes
    // straight to the no-image failure.
    if (bytes.size() >= cfg::kImageBytes) {
        const uint8_t* data = bytes.data();
        size_t last = bytes.size() - cfg::kImageBytes;
        for (size_t at = 0; at <= last; ++at) {
            // Comparing the single byte before memcmp skips most offsets cheaply.
            if (data[at] != 'F' || std::memcmp(data + at, first, 8) != 0) continue;
            uint32_t good = 0;
            for (const cfg::BlockInfo& block : cfg::kBlocks) {
                const uint8_t* marker = data + at + block.markerOffset;
                // Each marker is 7 bytes followed by a zero byte. Counting stops at the first
                // marker that does not match, so good counts consecutive markers from the start of
                // the chain.
                if (std::memcmp(marker, block.marker, 7) != 0 || marker[7] != 0) break;
                ++good;
            }
            if (good == cfg::kBlockCount) {
                // Only the first complete offset is kept. Later ones only raise the count, which
                // turns the result into the ambiguity error.
                if (candidates++ == 0) found = at;
            } else if (good > bestBlocks) {
                bestBlocks = good;
                bestOffset = at;
            }
        }
    }
    if (candidates == 1) {
        *offset = found;
        return {};
    }
    if (candidates > 1) return Fail(Error::AmbiguousImage, path, std::to_string(candidates) + " complete marker chains");
    if (bestBlocks >= 2) {
        // The index bestBlocks is the first marker that failed. For example, with good 5, markers
        // 0 to 4 matched and kBlocks[5] is the missing one. A chain with fewer than 2 matching
        // markers is reported as no image at all.
        const cfg::BlockInfo& broken = cfg::kBlocks[bestBlocks];
        return Fail(Error::BrokenChain, path,
                    std::string("marker ") + broken.marker + " missing at image offset " +
                        std::to_string(broken.markerOffset) + " (file offset " +
                        std::to_string(bestOffset + broken.markerOffset) + ")");
    }
    return Fail(Error::NoImage, path);
}

std::string DefaultIntroPath() {
#if defined(_WIN32)
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A length of MAX_PATH or more means the name was cut off. In that case, and on failure, the
    // bare file name is used.
    if (length == 0 || length >= MAX_PATH) return "intro.exe";
    return (fs::path(self).parent_path() / "intro.exe").string();
#else
    std::error_code code;
    fs::path self = fs::read_symlink("/proc/self/exe", code);
    // When the link cannot be read, the bare name is used, relative to the working directory.
    if (code) return "intro";
    return (self.parent_path() / "intro").string();
#endif
}

}  // namespace tool
