// The tools' files. Inputs are regular files read whole with a bound.
// Outputs are written to a temporary file made exclusively beside them
// (never opened through a link that is already there), given the mode of the
// file they replace, and renamed into place only when complete; on a failure
// or on SIGINT, SIGTERM or SIGHUP the temporary is removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/errors.h"

namespace tool {

// Reads the regular file at `path` into *bytes if it holds at most `limit`
// bytes. Refuses a missing or unreadable file (Unreadable), anything that
// is not a regular file (NotAFile), and a longer file (TooLarge, after
// reading at most limit + 1 bytes; the detail names the limit).
Status ReadInput(const std::string& path, size_t limit, std::vector<uint8_t>* bytes);

// An output being written: the temporary beside `path`.
struct OutputFile {
    std::string path;        // where it goes
    std::string temporary;   // the temporary, empty when none is open
    int fd = -1;
    unsigned mode = 0;       // permission bits given before the rename
};

// Makes the temporary for `path`. Its mode is that of the regular file at
// `path` when there is one, else that of `modeFrom` when given, else the
// usual 0666 less the umask. Refuses a `path` that is a folder, a device or
// a pipe (the rename would replace it).
Status BeginOutput(const std::string& path, OutputFile* out, const std::string& modeFrom = {});
Status WriteOutputBytes(OutputFile* out, const void* data, size_t size);
// Flushes the temporary to disk, sets its mode and renames it into place.
Status FinishOutput(OutputFile* out);
// Removes the temporary; nothing of it is left.
void AbandonOutput(OutputFile* out);

// A whole output in one call.
Status WriteOutput(const std::string& path, const void* data, size_t size, const std::string& modeFrom = {});
inline Status WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& modeFrom = {}) {
    return WriteOutput(path, bytes.data(), bytes.size(), modeFrom);
}

// A folder made whole under a temporary name beside `path` and moved into
// place when complete: renamed when `path` does not exist or is an empty
// folder, else its files are renamed into the existing folder one by one.
struct OutputFolder {
    std::string path;
    std::string temporary;
};
Status BeginOutputFolder(const std::string& path, OutputFolder* out);
Status FinishOutputFolder(OutputFolder* out);
void AbandonOutputFolder(OutputFolder* out);

// Signals. SIGINT, SIGTERM and SIGHUP remove every open temporary file and
// end the tool with the signal. Between DeferSignals(hook) and
// DeferSignals(nullptr) they instead only record the signal and call `hook`
// (which must be async-signal-safe), for long runs that stop at their own
// pace and clean up themselves.
void InstallSignalCleanup();
void DeferSignals(void (*hook)());
// The signal received while deferred, or 0.
int ReceivedSignal();

}  // namespace tool
