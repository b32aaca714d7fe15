// Programs fed through a pipe, over posix_spawnp, and programs watched
// through a pipe from their standard error, over posix_spawn.
#include "platform/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>

extern char** environ;

namespace plat {

bool FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

namespace {

// The argument list posix_spawn takes: pointers into `copies`, then a null.
std::vector<char*> ArgumentVector(std::vector<std::string>* copies) {
    std::vector<char*> argv;
    for (std::string& a : *copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

struct PipedProgram {
    pid_t pid;
    int input;   // write end of the pipe to its standard input
};

PipedProgram* StartPipedProgram(const std::vector<std::string>& args) {
    if (args.empty()) return nullptr;
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = ArgumentVector(&copies);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    auto* program = spawned == 0 ? new (std::nothrow) PipedProgram{pid, fds[1]} : nullptr;
    if (!program) {
        close(fds[1]);
        if (spawned == 0) waitpid(pid, nullptr, 0);
        return nullptr;
    }
    // A program that stops reading makes write fail rather than end the tool.
    std::signal(SIGPIPE, SIG_IGN);
    return program;
}

bool WriteToProgram(PipedProgram* program, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(program->input, p, size);
        if (n <= 0) return false;
        p += n, size -= size_t(n);
    }
    return true;
}

int FinishPipedProgram(PipedProgram* program) {
    close(program->input);
    int status = 0;
    pid_t waited = waitpid(program->pid, &status, 0);
    delete program;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct WatchedProgram {
    pid_t pid;
    int errors;        // read end of the pipe from its standard error, non-blocking; -1 once closed
    bool ended;
    int code;          // exit code once ended, -1 for a signal
};

WatchedProgram* StartWatchedProgram(const std::vector<std::string>& args) {
    if (args.empty()) return nullptr;
    int fds[2];
    // Close-on-exec: neither end leaks into this or any other child; the
    // dup2 below gives the child a plain descriptor 2.
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    std::vector<std::string> copies = args;
    std::vector<char*> argv = ArgumentVector(&copies);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    auto* program = spawned == 0 ? new (std::nothrow) WatchedProgram{pid, fds[0], false, -1} : nullptr;
    if (!program) {
        close(fds[0]);
        if (spawned == 0) waitpid(pid, nullptr, 0);
        return nullptr;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return program;
}

bool ReadProgramErrors(WatchedProgram* program, std::string* text) {
    char buffer[4096];
    while (program->errors >= 0) {
        ssize_t n = read(program->errors, buffer, sizeof buffer);
        if (n > 0) {
            text->append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        close(program->errors);   // end of file, or a broken pipe
        program->errors = -1;
    }
    return false;
}

namespace {

void Reap(WatchedProgram* program, int status) {
    program->ended = true;
    program->code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ProgramEnded(WatchedProgram* program, int* code) {
    int status = 0;
    if (!program->ended) {
        const pid_t waited = waitpid(program->pid, &status, WNOHANG);
        if (waited == program->pid) Reap(program, status);
        else if (waited < 0 && errno == ECHILD) program->ended = true;   // reaped elsewhere: no exit code
    }
    *code = program->code;
    return program->ended;
}

void StopProgram(WatchedProgram* program) {
    if (!program->ended) kill(program->pid, SIGTERM);
}

int FinishWatchedProgram(WatchedProgram* program) {
    int status = 0;
    if (!program->ended && waitpid(program->pid, &status, 0) == program->pid) Reap(program, status);
    if (program->errors >= 0) close(program->errors);
    const int code = program->code;
    delete program;
    return code;
}

}  // namespace plat
