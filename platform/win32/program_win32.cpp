// Programs fed through a pipe, over CreateProcessA. The command line is
// built so that the C runtime's splitting of it (the rules every program
// made with Microsoft's or mingw-w64's runtime follows) gives back each
// argument as it was: quoted when it has spaces, tabs or quotes, quotes
// escaped with a backslash, and backslashes doubled before a quote.
#include "platform/program.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace plat {

namespace {

bool IsFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The full path of `name`.exe in a PATH folder, or "" when there is none.
std::string LookUp(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::string file = name + ".exe";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + (dir.back() == '\\' || dir.back() == '/' ? "" : "\\") + file;
            if (IsFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

void AppendQuoted(std::string* line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        *line += argument;
        return;
    }
    *line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        line->append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        *line += c;
    }
    line->append(2 * backslashes, '\\');   // before the closing quote
    *line += '"';
}

}  // namespace

bool FindProgram(const char* name) { return !LookUp(name).empty(); }

struct PipedProgram {
    HANDLE process;
    HANDLE input;   // write end of the pipe to its standard input
};

PipedProgram* StartPipedProgram(const std::vector<std::string>& args) {
    if (args.empty()) return nullptr;
    std::string application = LookUp(args[0]);
    if (application.empty()) return nullptr;
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        AppendQuoted(&line, i == 0 ? application : args[i]);
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) return nullptr;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);   // only the read end goes to the child
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    BOOL ok = CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &started);
    CloseHandle(readEnd);
    auto* program = ok ? new (std::nothrow) PipedProgram{started.hProcess, writeEnd} : nullptr;
    if (ok) CloseHandle(started.hThread);
    if (!program) {
        CloseHandle(writeEnd);
        if (ok) {
            WaitForSingleObject(started.hProcess, INFINITE);
            CloseHandle(started.hProcess);
        }
        return nullptr;
    }
    return program;
}

bool WriteToProgram(PipedProgram* program, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : DWORD(size), written = 0;
        if (!WriteFile(program->input, p, chunk, &written, nullptr) || written == 0) return false;
        p += written, size -= written;
    }
    return true;
}

int FinishPipedProgram(PipedProgram* program) {
    CloseHandle(program->input);
    DWORD code = 0;
    bool ended = WaitForSingleObject(program->process, INFINITE) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(program->process, &code);
    CloseHandle(program->process);
    delete program;
    return ended ? int(code) : -1;
}

// Watching a program is not available here (no tool of this build watches
// one): it never starts.
struct WatchedProgram {};

WatchedProgram* StartWatchedProgram(const std::vector<std::string>&) { return nullptr; }
bool ReadProgramErrors(WatchedProgram*, std::string*) { return false; }
bool ProgramEnded(WatchedProgram*, int* code) {
    *code = -1;
    return true;
}
void StopProgram(WatchedProgram*) {}
int FinishWatchedProgram(WatchedProgram* program) {
    delete program;
    return -1;
}

}  // namespace plat
