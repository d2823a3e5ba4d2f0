// The floor of loading a store: read each file whole into a fresh buffer and
// count its lines with memchr, nothing more. `read_floor [--chunked] FILE...`:
// with --chunked, each file is read a 1 MiB chunk at a time into one reused
// buffer (the least a reader can do; no fresh pages to fault in).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

long countReturns(const char* data, std::size_t size) {
    long lines = 0;
    for (const char* p = data;
         (p = static_cast<const char*>(
              std::memchr(p, '\r', size - static_cast<std::size_t>(p - data)))) != nullptr;
         ++p)
        ++lines;
    return lines;
}

int main(int argc, char** argv) {
    long lines = 0;
    const bool chunked = argc > 1 && std::strcmp(argv[1], "--chunked") == 0;
    for (int i = chunked ? 2 : 1; i < argc; ++i) {
        if (chunked) {
            static char buffer[1 << 20];
            const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return 1;
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
                lines += countReturns(buffer, static_cast<std::size_t>(n));
            ::close(fd);
            continue;
        }
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0)
            return 1;
        const auto size = static_cast<std::size_t>(info.st_size);
        char* data = static_cast<char*>(std::malloc(size + 1));
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, data + got, size - got);
            if (n <= 0)
                return 1;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        lines += countReturns(data, size);
        std::free(data);
    }
    std::printf("%ld lines\n", lines);
    return 0;
}
