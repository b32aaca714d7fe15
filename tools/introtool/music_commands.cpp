// introtool check-music: where a module will sound different in the intro
// than in the tracker it was made in (tools/musiccheck).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/introtool/commands.h"
#include "tools/introtool/slot_check.h"
#include "tools/musiccheck/music_check.h"

namespace tool {

namespace {
constexpr uint64_t kMaxModuleBytes = 64ull << 20;   // far above any slot; a bound on what is read
}  // namespace

Status CheckMusicFile(const std::string& file, bool json) {
    std::vector<uint8_t> bytes;
    if (Status s = ReadInput(file, kMaxModuleBytes, &bytes); !s.ok()) return s;
    std::vector<musiccheck::Finding> findings;
    if (!musiccheck::CheckMusic(bytes.data(), bytes.size(), &findings))
        return Fail(Error::BadContent, file, "not an XM module");
    if (json) {
        std::printf("{\"file\": %s, \"differencesFromTrackers\": [", JsonString(file).c_str());
        for (size_t i = 0; i < findings.size(); ++i)
            std::printf("%s\n  %s", i ? "," : "", musiccheck::FindingJson(findings[i]).c_str());
        std::printf("%s]}\n", findings.empty() ? "" : "\n");
        return {};
    }
    for (const musiccheck::Finding& f : findings)
        std::printf("%s: %s\n", file.c_str(), musiccheck::FindingLine(f, SIZE_MAX).c_str());
    std::printf("%s: %zu rule%s of the intro's player make%s this module sound different than in a tracker\n",
                file.c_str(), findings.size(), findings.size() == 1 ? "" : "s", findings.size() == 1 ? "s" : "");
    return {};
}

}  // namespace tool
