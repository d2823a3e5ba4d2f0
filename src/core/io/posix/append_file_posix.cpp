#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "core/io/append_file.h"

namespace corvane {

int openForAppending(const std::string& path, bool truncate) {
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (truncate)
        flags |= O_TRUNC;
    return ::open(path.c_str(), flags, 0666);
}

bool appendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void closeAppendFile(int descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
}

} // namespace corvane
