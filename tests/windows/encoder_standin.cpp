// A stand-in for ffmpeg.exe in the wine tests (no ffmpeg for Windows is
// installed here): introtool render starts it through the PATH and feeds it
// raw frames. It writes to its last argument a report of what it got: one
// line per argument as it arrived, then "frames-bytes N" for the bytes read
// from its standard input and "audio-bytes N" for the size of the file after
// the second -i. Exit code 0, or 1 when it cannot write the report.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    _setmode(_fileno(stdin), _O_BINARY);   // frames are bytes, not text
    unsigned long long bytes = 0;
    static char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes += n;
    long audio = -1;
    int inputs = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-i") == 0 && ++inputs == 2)
            if (std::FILE* wav = std::fopen(argv[i + 1], "rb")) {
                std::fseek(wav, 0, SEEK_END);
                audio = std::ftell(wav);
                std::fclose(wav);
            }
    std::FILE* report = std::fopen(argv[argc - 1], "wb");
    if (!report) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(report, "%s\n", argv[i]);
    std::fprintf(report, "frames-bytes %llu\naudio-bytes %ld\n", bytes, audio);
    return std::fclose(report) == 0 ? 0 : 1;
}
