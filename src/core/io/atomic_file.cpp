#include "io/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const char* what) {
    if (!failed_) {
        failed_ = true;
        error_ = path_ + ": " + what + " (" + std::strerror(errno) + ")";
    }
    discard();
    return false;
}

bool AtomicFile::open() {
    discard();
    failed_ = false;
    error_.clear();
    // The temporary file sits beside the target so that rename() replaces it
    // in one step on the same file system.
    tempPath_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(tempPath_.data());
    if (fd_ < 0) {
        tempPath_.clear();
        return fail("cannot create the file");
    }
    ::fchmod(fd_, 0644);
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0)
        return failed_ ? false : fail("the file is not open");
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write the file");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0)
        return failed_ ? false : fail("the file is not open");
    if (::fsync(fd_) != 0 && errno != EINVAL)
        return fail("cannot write the file");
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fd_ = -1;
        return fail("cannot write the file");
    }
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
        return fail("cannot replace the file");
    tempPath_.clear();
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

} // namespace corvane
