#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io/own_file.h"
#include "core/io/posix/guarded_folder.h"

namespace corvane {

namespace {

OwnFile refused(OwnFileStatus status, std::string reason, int fd = -1) {
    if (fd >= 0)
        ::close(fd);
    OwnFile file;
    file.status = status;
    file.reason = std::move(reason);
    return file;
}

} // namespace

OwnFile openOwnFile(const std::string& path, OwnFileMode mode) {
    const std::string name = posix::namePartOf(path);
    const int dirFd = posix::openFolderOnce(posix::folderPartOf(path));
    if (dirFd < 0)
        return refused(OwnFileStatus::CannotOpen, std::strerror(errno));
    // The checks and the open are made on the folder as it was opened.
    if (std::string protection = posix::protectionOf(dirFd, name); !protection.empty())
        return refused(OwnFileStatus::NotOwn, std::move(protection), dirFd);
    // O_NOFOLLOW: a link at the name is never followed. O_NONBLOCK: a FIFO
    // with no reader fails at once (ENXIO) instead of waiting; one with a
    // reader is refused below. Not O_TRUNC: only a file proven ours is emptied.
    const int fd = ::openat(
        dirFd, name.c_str(),
        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0666);
    const int error = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (error == ELOOP)
            return refused(OwnFileStatus::NotOwn, "it is a link, not a file of Corvane's own");
        const bool special = error == ENXIO || error == EISDIR;
        return refused(special ? OwnFileStatus::NotRegular : OwnFileStatus::CannotOpen,
                       special ? "not a regular file" : std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refused(OwnFileStatus::NotRegular, "not a regular file", fd);
    if (info.st_nlink > 1)
        return refused(OwnFileStatus::NotOwn,
                       "it has other names (hard links), so it may be another program's file", fd);
    if (mode == OwnFileMode::Empty && ::ftruncate(fd, 0) != 0) {
        const int truncateError = errno;
        return refused(OwnFileStatus::CannotOpen, std::strerror(truncateError), fd);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OwnFile file;
    file.handle = fd;
    file.status = OwnFileStatus::Ok;
    return file;
}

bool appendAll(std::intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void closeOwnFile(std::intptr_t handle) {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

} // namespace corvane
