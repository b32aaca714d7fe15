// The intro program.
#include "driver/intro.h"

int main(int argc, char** argv) {
    plat::SetCommandLine(argc, argv);
    // Defaults: embedded configuration image, music on, no frame limit.
    drv::IntroOptions options;
    return drv::RunIntro(options);
}
