// introtool web: a web page of an intro. The page's files (index.html,
// intro.js, intro.wasm) come from the web build beside introtool
// (scripts/build-web puts them in web/ there); the intro's configuration
// image replaces the one in intro.wasm's data, where the image sits as one
// contiguous array as it does in the executables, so show, set and import
// work on the written intro.wasm too.
#include <cstring>
#include <filesystem>

#include "config/layout.h"
#include "tools/common/files.h"
#include "tools/configtext/configtext.h"
#include "tools/introtool/edits.h"
#include "tools/introtool/intro_file.h"

namespace tool {

namespace fs = std::filesystem;

namespace {

constexpr size_t kPageFileLimit = 64u << 20;   // index.html and intro.js

struct PageFile {
    const char* name;
    size_t limit;
};
constexpr PageFile kPageFiles[] = {
    {"index.html", kPageFileLimit},
    {"intro.js", kPageFileLimit},
    {"intro.wasm", cfgtext::kExecutableLimit},
};

}  // namespace

std::string DefaultWebFolder() { return (fs::path(DefaultIntroPath()).parent_path() / "web").string(); }

Status WriteWebPage(const std::string& introPath, const std::string& folder, const std::string& webFolder) {
    IntroFile intro;
    if (Status s = LoadIntro(introPath, &intro); !s.ok()) return s;
    return WriteWebPageOfImage(intro.image(), folder, webFolder);
}

Status WriteWebPageOfImage(const uint8_t* image, const std::string& folder, const std::string& webFolder) {
    std::vector<uint8_t> contents[std::size(kPageFiles)];
    for (size_t i = 0; i < std::size(kPageFiles); ++i) {
        const std::string path = (fs::path(webFolder) / kPageFiles[i].name).string();
        std::error_code code;
        if (!fs::exists(path, code))
            return Fail(Error::Unreadable, path, "the web build is missing; make it with scripts/build-web");
        if (Status s = ReadInput(path, kPageFiles[i].limit, &contents[i]); !s.ok()) return s;
    }
    std::vector<uint8_t>& wasm = contents[2];
    size_t at = 0;
    if (Status s = LocateImage(wasm, (fs::path(webFolder) / "intro.wasm").string(), &at); !s.ok()) return s;
    std::memcpy(wasm.data() + at, image, cfg::kImageBytes);

    OutputFolder out;
    if (Status s = BeginOutputFolder(folder, &out); !s.ok()) return s;
    for (size_t i = 0; i < std::size(kPageFiles); ++i) {
        if (Status s = WriteOutput(out.temporary + "/" + kPageFiles[i].name, contents[i]); !s.ok()) {
            AbandonOutputFolder(&out);
            return s;
        }
    }
    return FinishOutputFolder(&out);
}

}  // namespace tool
