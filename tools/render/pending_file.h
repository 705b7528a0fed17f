// The renderer's output while it is being written: a temporary file beside
// the target, renamed over it only once the render is complete, so that an
// interrupted or failed render leaves an existing file as it was and no
// truncated file that looks whole. SIGINT, SIGTERM and SIGHUP remove the
// temporary file and end the process by the same signal.
//
// Targets that are not regular files (a device such as /dev/full, a pipe)
// cannot be replaced by a rename: they are written in place.
//
// One PendingFile at a time per process; everything runs on the main thread
// (the signal handler on whichever thread the signal reaches).
#pragma once

#include <string>

namespace render {

class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();  // abandons a file not yet committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file (or opens a device target); false with the
    // reason in `error`. `target` is an absolute path.
    bool open(const std::string& target, std::string& error);
    int descriptor() const { return fd; }
    // Flushes the data to the disk and renames it over the target; false
    // with the reason (the temporary file is then removed).
    bool commit(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void abandon();

    // Installs the signal handlers; once, before open().
    static void removeOnSignals();
    // Abandons the one open PendingFile, if any: for exits from anywhere.
    static void abandonOpen();

private:
    std::string target;
    std::string temporary;  // empty when the target is written in place
    int fd = -1;
};

}  // namespace render
