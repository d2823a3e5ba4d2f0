/*
 * Opens a regular file for appending, writes to it and closes it, over raw descriptors. The type
 * is checked on the open descriptor, not on the path, so the file checked is the one emptied and
 * written.
 */
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io/append_file.h"

namespace corvane {

AppendFile openRegularFileForAppend(const std::string& path, bool empty) {
    AppendFile file;
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) instead of
    // waiting; one with a reader is refused below. Not O_TRUNC: only a
    // regular file is emptied.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        // EISDIR means a folder stands at the path; other errors, such as EACCES, keep the
        // system's own words.
        const bool special = error == ENXIO || error == EISDIR;
        file.status = special ? RegularFileStatus::NotRegular : RegularFileStatus::CannotOpen;
        file.reason = special ? "not a regular file" : std::strerror(error);
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.status = RegularFileStatus::NotRegular;
        file.reason = "not a regular file";
        ::close(fd);
        return file;
    }
    if (empty && ::ftruncate(fd, 0) != 0) {
        file.reason = std::strerror(errno);
        ::close(fd);
        return file;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Set only after the checks have passed: the failure paths close the descriptor themselves and
    // hand none out.
    file.handle = fd;
    file.status = RegularFileStatus::Ok;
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
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next pass sends the
        // other 6. After a false result, part of the bytes may already be in the file.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void closeAppendFile(std::intptr_t handle) {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

} // namespace corvane
