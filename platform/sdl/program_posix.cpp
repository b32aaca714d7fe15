// Programs fed through a pipe, over posix_spawnp.
#include "platform/program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct PipedProgram {
    pid_t pid;
    int input;   // write end of the pipe to its standard input
};

PipedProgram* StartPipedProgram(const std::vector<std::string>& args) {
    if (args.empty()) return nullptr;
    int fds[2];
    if (pipe(fds) != 0) return nullptr;
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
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

}  // namespace plat
