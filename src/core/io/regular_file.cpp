#include "core/io/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

RegularFileHead readRegularFileHead(const std::string& path, std::size_t maxBytes) {
    RegularFileHead head;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        head.reason = std::strerror(errno);
        return head;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        head.status = RegularFileStatus::ReadFailed;
        head.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        head.status = RegularFileStatus::NotRegular;
        head.reason = "not a regular file";
    } else {
        const auto size = static_cast<std::size_t>(info.st_size);
        head.bytes.resize(size < maxBytes ? size : maxBytes);
        std::size_t got = 0;
        head.status = RegularFileStatus::Ok;
        while (got < head.bytes.size()) {
            const ssize_t n = ::read(fd, head.bytes.data() + got, head.bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                head.status = RegularFileStatus::ReadFailed;
                head.reason = std::strerror(errno);
                break;
            }
            if (n == 0)
                break; // the file shrank while it was read: keep what is there
            got += static_cast<std::size_t>(n);
        }
        head.bytes.resize(got);
        if (head.status != RegularFileStatus::Ok)
            head.bytes.clear();
    }
    ::close(fd);
    return head;
}

AppendFile openRegularFileForAppend(const std::string& path, bool empty) {
    AppendFile file;
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) instead of
    // waiting; one with a reader is refused below. Not O_TRUNC: only a
    // regular file is emptied.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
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
    file.fd = fd;
    file.status = RegularFileStatus::Ok;
    return file;
}

} // namespace corvane
