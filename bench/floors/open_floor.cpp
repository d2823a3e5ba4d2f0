// The floor of loading a Pat mailbox: list each folder, then open each file
// through the folder, read its first 4 KiB and close it.
// `open_floor FOLDER...`
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    long files = 0;
    char buffer[4096];
    for (int i = 1; i < argc; ++i) {
        DIR* folder = ::opendir(argv[i]);
        if (folder == nullptr)
            continue;
        const int dirFd = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] == '.')
                continue;
            const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (::read(fd, buffer, sizeof buffer) > 0)
                ++files;
            ::close(fd);
        }
        ::closedir(folder);
    }
    std::printf("%ld files\n", files);
    return 0;
}
