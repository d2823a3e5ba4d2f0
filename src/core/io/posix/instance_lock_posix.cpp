// The instance lock on POSIX systems: an flock() on the lock file, which the
// system drops when the holder ends.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/io/instance_lock.h"
#include "core/io/user_folders.h"

namespace corvane {

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    unlock();
}

InstanceLock::Outcome InstanceLock::tryLock() {
    if (locked())
        return Outcome::Locked;
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        return Outcome::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByOther;
        reason_ = std::strerror(error);
        return Outcome::Unavailable;
    }
    // The holder's id, for the message another instance shows.
    const std::string id = std::to_string(currentProcessId()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, id.data(), id.size(), 0);
    }
    handle_ = fd;
    return Outcome::Locked;
}

void InstanceLock::unlock() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_)); // drops the lock
        handle_ = -1;
    }
}

long InstanceLock::holderProcess() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace corvane
