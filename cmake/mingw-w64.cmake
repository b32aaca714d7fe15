# Cross build of the Windows programs (64-bit) with Debian's mingw-w64:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DINTRO_CONFIG_IMAGE=build/config_image.bin
# The posix variant of the compiler is the one whose C++ library has
# std::thread. C and C++ runtimes are linked statically, so the programs need
# only the DLLs every Windows installation has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(INTRO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${INTRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${INTRO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${INTRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${INTRO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${INTRO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under wine (64-bit). WINEPREFIX and friends come from the
# environment of whoever runs CTest (scripts/test-windows sets them).
find_program(INTRO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT INTRO_WINE64)
  find_program(INTRO_WINE64 NAMES wine64 wine)
endif()
if(INTRO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${INTRO_WINE64})
endif()
