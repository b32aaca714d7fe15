/*
 * Handles the tools' files: bounded reads of regular files, and writes that go through a temporary
 * beside the target. A write runs BeginOutput, then WriteOutputBytes any number of times, then
 * either FinishOutput, which renames the temporary into place, or AbandonOutput. Each open
 * temporary file name is also kept in a fixed table that the signal handler reads, so an interrupt
 * can unlink it. Folders follow the same begin, finish or abandon order. Their temporaries are not
 * put in that table.
 */
#include "tools/common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#if defined(_WIN32)
#include <io.h>
#endif

#ifndef O_NOFOLLOW
// A flag missing on the platform becomes 0, so OR-ing it into open's flags changes nothing.
#define O_NOFOLLOW 0
#endif
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace tool {

namespace fs = std::filesystem;

namespace {

// Open temporaries, for the signal handler: fixed buffers, written only by
// the tool's main thread between signals that it does not block; the handler
// reads them. A slot is in use when its first byte is not NUL.
constexpr int kTemporarySlots = 8;
// A path of this length or longer is not recorded, so signal cleanup would not remove it.
constexpr size_t kTemporaryPathBytes = 4096;
char gTemporaries[kTemporarySlots][kTemporaryPathBytes];

// The hook and the deferred flag are set by DeferSignals and read in the handler.
std::atomic<void (*)()> gDeferHook{nullptr};
volatile std::sig_atomic_t gDeferred = 0;
volatile std::sig_atomic_t gSignal = 0;

// Takes the first free slot. With all eight in use, the path is silently left unrecorded.
void Remember(const std::string& path) {
    if (path.size() >= kTemporaryPathBytes) return;
    for (auto& slot : gTemporaries)
        if (slot[0] == 0) {
            std::memcpy(slot, path.c_str(), path.size() + 1);
            return;
        }
}

// Clears every slot holding this path, not just the first.
void Forget(const std::string& path) {
    for (auto& slot : gTemporaries)
        if (slot[0] != 0 && path == slot) slot[0] = 0;
}

// When deferred, only records the signal and calls the hook. Otherwise it unlinks each recorded
// temporary, then restores the default action and raises the signal again, so the process ends by
// that signal.
void OnSignal(int signal) {
    if (gDeferred) {
        gSignal = signal;
        if (void (*hook)() = gDeferHook.load()) hook();
        return;
    }
    for (auto& slot : gTemporaries)
        if (slot[0] != 0) unlink(slot);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Must be called before close or unlink, which may change errno.
std::string ErrnoText() { return std::strerror(errno); }

// "folder/name" -> "folder/name.partial-XXXXXX" with six random letters.
std::string TemporaryName(const std::string& path) {
    // Seeded once per process, with the pid mixed in, so processes started together are less
    // likely to draw the same names.
    static std::mt19937 random{std::random_device{}() ^ unsigned(getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = path;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    name += ".partial-";
    for (int i = 0; i < 6; ++i) name += letters[random() % 36];
    return name;
}

unsigned DefaultMode() {
#if defined(_WIN32)
    return 0666;
#else
    // The umask can only be read by setting it, so it is restored at once. A mask of 022 gives
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~unsigned(mask);
#endif
}

}  // namespace

Status ReadInput(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->clear();
    int fd = open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC);
    if (fd < 0) return Fail(Error::Unreadable, path, ErrnoText());
    struct stat info {};
    // A failed fstat also reports NotAFile. The zeroed info makes it count as not a folder.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bool folder = S_ISDIR(info.st_mode);
        close(fd);
        return Fail(Error::NotAFile, path, folder ? "a folder" : "a device, pipe or other special file");
    }
    if (uint64_t(info.st_size) > limit) {
        close(fd);
        return Fail(Error::TooLarge, path, "more than " + std::to_string(limit) + " bytes");
    }
    // A regular file can still grow while it is read: read at most limit + 1.
    size_t want = size_t(info.st_size) < limit ? size_t(info.st_size) : limit;
    // The buffer is one byte longer than expected so that a file growing during the read is
    // caught. With limit 100 and size 40 it starts at 41, grows to 83, then to 101, and 101 bytes
    // read is more than the limit.
    bytes->resize(want + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes->size()) {
            if (got > limit) break;
            bytes->resize(std::min(limit + 1, got * 2 + 1));
        }
        ssize_t n = read(fd, bytes->data() + got, unsigned(bytes->size() - got));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = ErrnoText();
            close(fd);
            bytes->clear();
            return Fail(Error::Unreadable, path, why);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    close(fd);
    if (got > limit) {
        bytes->clear();
        // Releases the memory of a refused oversized read.
        bytes->shrink_to_fit();
        return Fail(Error::TooLarge, path, "more than " + std::to_string(limit) + " bytes");
    }
    bytes->resize(got);
    return {};
}

// stat follows links, so the mode comes from what a link at `path` points to.
Status BeginOutput(const std::string& path, OutputFile* out, const std::string& modeFrom) {
    out->path = path;
    out->temporary.clear();
    out->fd = -1;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return Fail(Error::CannotWrite, path, "a folder is in the way");
        // The rename would replace a device or pipe by a plain file.
        if (!S_ISREG(info.st_mode)) return Fail(Error::CannotWrite, path, "not a regular file (a device or pipe)");
        // Keeps the permission bits together with setuid, setgid and sticky.
        out->mode = unsigned(info.st_mode & 07777);
    } else if (!modeFrom.empty() && stat(modeFrom.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        out->mode = unsigned(info.st_mode & 07777);
    } else {
        out->mode = DefaultMode();
    }
    // O_EXCL with O_NOFOLLOW never opens a name that already exists, link or not. Mode 0600 holds
    // until FinishOutput applies the chosen mode.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(path);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_BINARY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            out->temporary = name;
            out->fd = fd;
            Remember(name);
            return {};
        }
        // Only a name clash leads to another try. Any other error ends the attempt.
        if (errno != EEXIST) return Fail(Error::CannotWrite, path, ErrnoText());
    }
    return Fail(Error::CannotWrite, path, "no free name for a temporary file beside it");
}

// Loops over partial writes, with each write capped at 1 GiB to fit the count. On failure the
// output is abandoned, so fd is -1 and temporary is empty afterwards.
Status WriteOutputBytes(OutputFile* out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t n = write(out->fd, p, unsigned(std::min<size_t>(size, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it gets a fixed text.
            std::string why = n < 0 ? ErrnoText() : "write failed";
            AbandonOutput(out);
            return Fail(Error::CannotWrite, out->path, why);
        }
        p += n;
        size -= size_t(n);
    }
    return {};
}

// fsync comes before the rename so the renamed file's contents are on disk. The descriptor is
// closed even after a failure. On Windows the mode becomes read-write or read-only, depending on
// the owner's write bit.
Status FinishOutput(OutputFile* out) {
    bool ok = true;
#if !defined(_WIN32)
    ok = fsync(out->fd) == 0 && fchmod(out->fd, mode_t(out->mode)) == 0;
#endif
    std::string why = ok ? "" : ErrnoText();
    ok = close(out->fd) == 0 && ok;
    out->fd = -1;
#if defined(_WIN32)
    _chmod(out->temporary.c_str(), (out->mode & 0200) ? _S_IREAD | _S_IWRITE : _S_IREAD);
#endif
    std::error_code code;
    // The rename replaces an existing file at path in one step, so readers see either the old or
    // the new whole file.
    if (ok) fs::rename(out->temporary, out->path, code);
    if (!ok || code) {
        AbandonOutput(out);
        // The rename error wins, then the errno text from fsync, fchmod or close, then a fixed
        // text.
        return Fail(Error::CannotWrite, out->path, code ? code.message() : why.empty() ? "write failed" : why);
    }
    // The temporary name no longer exists, so signal cleanup must stop tracking it.
    Forget(out->temporary);
    out->temporary.clear();
    return {};
}

// Safe to call twice: the second call finds fd -1 and no temporary.
void AbandonOutput(OutputFile* out) {
    if (out->fd >= 0) close(out->fd);
    out->fd = -1;
    if (!out->temporary.empty()) {
        unlink(out->temporary.c_str());
        Forget(out->temporary);
        out->temporary.clear();
    }
}

// Each failing step has already abandoned the temporary, so nothing is left behind.
Status WriteOutput(const std::string& path, const void* data, size_t size, const std::string& modeFrom) {
    OutputFile out;
    if (Status s = BeginOutput(path, &out, modeFrom); !s.ok()) return s;
    if (Status s = WriteOutputBytes(&out, data, size); !s.ok()) return s;
    return FinishOutput(&out);
}

// A link to a folder passes, since is_directory follows links. Any other existing non-folder is
// refused.
Status BeginOutputFolder(const std::string& path, OutputFolder* out) {
    out->path = path;
    out->temporary.clear();
    std::error_code code;
    if (fs::exists(fs::symlink_status(path, code)) && !fs::is_directory(path, code))
        return Fail(Error::CannotWrite, path, "not a folder");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(path);
        if (fs::create_directory(name, code)) {
            out->temporary = name;
            return {};
        }
        // A name already taken leads to another try, whether create_directory reports file_exists
        // or just returns false.
        if (code && code != std::errc::file_exists) return Fail(Error::CannotWrite, path, code.message());
    }
    return Fail(Error::CannotWrite, path, "no free name for a temporary folder beside it");
}

Status FinishOutputFolder(OutputFolder* out) {
    std::error_code code;
    // A missing path or an empty folder is replaced by one rename.
    bool empty = !fs::exists(out->path, code) || fs::is_empty(out->path, code);
    if (empty) {
        fs::rename(out->temporary, out->path, code);
    } else {
        // Entries are moved one by one. On an error the loop stops, and the entries already moved
        // stay in path while the rest are removed with the temporary.
        for (const fs::directory_entry& entry : fs::directory_iterator(out->temporary, code)) {
            fs::rename(entry.path(), fs::path(out->path) / entry.path().filename(), code);
            if (code) break;
        }
        if (!code) fs::remove(out->temporary, code);
    }
    if (code) {
        std::string why = code.message();
        AbandonOutputFolder(out);
        return Fail(Error::CannotWrite, out->path, why);
    }
    out->temporary.clear();
    return {};
}

void AbandonOutputFolder(OutputFolder* out) {
    if (out->temporary.empty()) return;
    std::error_code ignored;
    // Removes the whole temporary tree; errors are ignored.
    fs::remove_all(out->temporary, ignored);
    out->temporary.clear();
}

void InstallSignalCleanup() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#if defined(SIGHUP)
    std::signal(SIGHUP, OnSignal);
#endif
}

void DeferSignals(void (*hook)()) {
    // The hook is stored before the flag is set, so a handler that sees the flag also finds the
    // hook.
    gDeferHook.store(hook);
    gDeferred = hook != nullptr;
}

int ReceivedSignal() { return gSignal; }

}  // namespace tool
