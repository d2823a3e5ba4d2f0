#include "core/store/store_stamp.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

StoreStamp stampStore(const std::vector<std::string>& paths) {
    StoreStamp stamp;
    stamp.paths.reserve(paths.size());
    for (const std::string& path : paths) {
        PathStamp one;
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            one.exists = true;
            one.device = static_cast<uint64_t>(info.st_dev);
            one.inode = static_cast<uint64_t>(info.st_ino);
            one.size = static_cast<int64_t>(info.st_size);
            one.changedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                            static_cast<int64_t>(info.st_mtim.tv_nsec);
        }
        stamp.paths.push_back(one);
    }
    return stamp;
}

bool endsInsideLine(const std::string& path) {
    // Non-blocking and regular files only, as the store readers open them.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool inside = false;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        char last = 0;
        ssize_t got;
        do {
            got = ::pread(fd, &last, 1, info.st_size - 1);
        } while (got < 0 && errno == EINTR);
        inside = got == 1 && last != '\n' && last != '\r';
    }
    ::close(fd);
    return inside;
}

} // namespace corvane
