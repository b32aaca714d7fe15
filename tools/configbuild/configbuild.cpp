// Build-time image builder: configuration TOML (+ slot files) -> the raw
// configuration image that the program embeds. Exit codes and messages come
// from the tools' one error list.
//   configbuild CONFIG.toml OUT.bin
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/configtext/configtext.h"
#include "tools/common/files.h"

int main(int argc, char** argv) {
    tool::SetProgramName("configbuild");
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: configbuild CONFIG.toml OUT.bin\n"
                    "Builds the configuration image from CONFIG.toml and the slot files it names.\n");
        return 0;
    }
    if (argc != 3)
        return tool::Report(tool::Fail(tool::Error::Usage, "", "configbuild CONFIG.toml OUT.bin (see --help)"));
    tool::InstallSignalCleanup();
    std::vector<uint8_t> image;
    tool::Status status = cfgtext::BuildImage(argv[1], &image);
    if (status.ok()) status = tool::WriteOutput(argv[2], image);
    return tool::Report(status);
}
