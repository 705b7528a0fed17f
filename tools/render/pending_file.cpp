#include "pending_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace render {

namespace {

constexpr int kRemovingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the signal handler may touch: a fixed buffer and a flag, no allocation.
char pendingPath[4096];
volatile sig_atomic_t pendingExists = 0;
PendingFile* openFile = nullptr;

void removeAndDie(int signal) {
    if (pendingExists) unlink(pendingPath);
    pendingExists = 0;
    std::signal(signal, SIG_DFL);
    raise(signal);
}

std::string reason(const std::string& path, int error) { return "cannot write " + path + ": " + std::strerror(error); }

mode_t creationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

PendingFile::~PendingFile() { abandon(); }

void PendingFile::removeOnSignals() {
    for (int s : kRemovingSignals) {
        struct sigaction action {};
        action.sa_handler = removeAndDie;
        sigemptyset(&action.sa_mask);
        for (int other : kRemovingSignals) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
    std::atexit(abandonOpen);
}

void PendingFile::abandonOpen() {
    if (openFile) openFile->abandon();
}

bool PendingFile::open(const std::string& wanted, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    // through a symbolic link the file it names is replaced, and the link stays
    const fs::path real = fs::weakly_canonical(wanted, failed);
    target = failed ? wanted : real.string();
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        error = reason(wanted, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) error = reason(wanted, errno);
        return fd >= 0;
    }
    const fs::path place(target);
    const std::string pattern =
        (place.parent_path() / ("." + place.filename().string() + ".vosk-render-XXXXXX")).string();
    if (pattern.size() >= sizeof pendingPath) {
        error = reason(wanted, ENAMETOOLONG);
        return false;
    }
    // a signal between the creation and the flag would leave the file behind
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int s : kRemovingSignals) sigaddset(&blocked, s);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::memcpy(pendingPath, pattern.c_str(), pattern.size() + 1);
    fd = mkostemp(pendingPath, O_CLOEXEC);
    const int created = errno;
    if (fd >= 0) {
        pendingExists = 1;
        temporary = pendingPath;
        openFile = this;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        error = reason(wanted, created);
        return false;
    }
    // the finished file gets the mode the old one had, or the usual mode of a new file
    fchmod(fd, exists ? (existing.st_mode & 07777) : creationMode());
    return true;
}

bool PendingFile::commit(std::string& error) {
    if (fd < 0) {
        error = "cannot finish " + target + ": it was not opened";
        return false;
    }
    const bool inPlace = temporary.empty();
    // a device such as /dev/null accepts no fsync: that is no failure of the data
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    fd = -1;
    if (!synced || !closed) {
        error = reason(target, !synced ? syncError : closeError);
        abandon();
        return false;
    }
    if (inPlace) return true;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = reason(target, errno);
        abandon();
        return false;
    }
    pendingExists = 0;
    temporary.clear();
    openFile = nullptr;
    return true;
}

void PendingFile::abandon() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary.empty()) {
        pendingExists = 0;
        unlink(temporary.c_str());
        temporary.clear();
    }
    if (openFile == this) openFile = nullptr;
}

}  // namespace render
