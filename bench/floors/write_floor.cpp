// The floor of writing a report: the same number of bytes written with one
// write to a temporary file beside the target, flushed to disk and renamed
// over it, as the report writer does. `write_floor BYTES TARGET`
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const auto size = static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10));
    const std::string target = argv[2];
    const std::string temporary = target + ".floor-tmp";
    char* data = static_cast<char*>(std::malloc(size + 1));
    for (std::size_t i = 0; i < size; ++i) // the bytes are made, as the rows are
        data[i] = static_cast<char>('a' + i % 26);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::write(fd, data + put, size - put);
        if (n <= 0)
            return 1;
        put += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0)
        return 1;
    std::free(data);
    return 0;
}
