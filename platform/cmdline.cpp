// Command-line words: the first word after the program path, where a word in
// double quotes may hold spaces and loses its quotes.
#include "platform/platform.h"

#include "platform/backend.h"

namespace plat {

namespace {
std::string gCommandLine;   // written once by SetCommandLine on the main thread

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one word starting at p (which is not blank); returns the position
// after it.
const char* ReadWord(const char* p, std::string* word) {
    word->clear();
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"') { quoted = !quoted; continue; }
        if (!quoted && IsBlank(*p)) break;
        word->push_back(*p);
    }
    return p;
}
}  // namespace

std::string ParseFirstParameter(const char* commandLine) {
    if (!commandLine) return {};
    std::string word;
    const char* p = commandLine;
    while (IsBlank(*p)) ++p;
    p = ReadWord(p, &word);   // the program path
    while (IsBlank(*p)) ++p;
    ReadWord(p, &word);
    return word;
}

void SetCommandLine(int argc, char** argv) {
    if (const char* raw = ProcessCommandLine(argc, argv)) {
        gCommandLine = raw;
        return;
    }
    // Rebuild the raw line the way the system would have handed it over:
    // words holding blanks are quoted.
    gCommandLine.clear();
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        bool quote = word.empty() || word.find_first_of(" \t") != std::string::npos;
        if (i) gCommandLine.push_back(' ');
        if (quote) gCommandLine.push_back('"');
        for (char c : word)
            if (c != '"') gCommandLine.push_back(c);
        if (quote) gCommandLine.push_back('"');
    }
}

std::string FirstParameter() { return ParseFirstParameter(gCommandLine.c_str()); }

}  // namespace plat
