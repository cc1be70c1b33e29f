// A library folder held by one tool at a time.
#include "tools/common/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

folder_lock::result folder_lock::take(const std::filesystem::path& folder, std::string_view tool, const std::string& shown,
                       std::ostream& waiting, std::string& error) {
    release();
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the folder " + shown + ": " + std::strerror(errno);
        return result::failed;
    }
    int taken = ::flock(fd, LOCK_EX | LOCK_NB);
    if (taken != 0 && errno == EWOULDBLOCK) {
        waiting << tool << ": another topicpop-build or topicpop-check is at work in " << shown
                << "; waiting for it to end\n" << std::flush;
        while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
    }
    if (taken != 0) {
        error = "cannot lock the folder " + shown + ": " + std::strerror(errno);
        release();
        return result::failed;
    }
    // The holder before may have removed the folder, empty, as a failed
    // build does with one it made: then the lock is on no folder.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::stat(folder.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        return result::taken;
    release();
    return result::gone;
}

void folder_lock::release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
