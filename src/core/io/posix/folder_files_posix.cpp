// Files opened through a folder held open (core/io/folder_files.h) on POSIX
// systems: openat on the folder's descriptor.

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io/folder_files.h"
#include "core/io/folder_path.h"
#include "core/io/system_file.h"

namespace corvane {

FolderFiles::~FolderFiles() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

bool FolderFiles::open(const std::string& folder) {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    path_ = folder;
    handle_ = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return handle_ >= 0;
}

namespace system {

OpenedFile openRegularFileIn(const FolderFiles& folder, const std::string& name) {
    if (folder.handle() < 0)
        return openRegularFile(joinPath(folder.path().empty() ? "/" : folder.path(), name));
    OpenedFile file;
    // No link is followed (a link is left to the caller to look at); never
    // blocks on a FIFO; one fstat says what was opened. No read-ahead advice:
    // only the head of each file is read.
    const int fd = ::openat(static_cast<int>(folder.handle()), name.c_str(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            file.error = FileReadError::NotRegular;
            file.kind = FileKind::Unknown;
            file.reason = "a symbolic link";
            return file;
        }
        file.error = error == ENOENT || error == ENOTDIR ? FileReadError::NotFound
                                                         : FileReadError::Unreadable;
        file.kind = file.error == FileReadError::NotFound ? FileKind::Missing : FileKind::Unknown;
        file.reason = std::strerror(error);
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.error = FileReadError::Unreadable;
        file.kind = FileKind::Unknown;
        file.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        file.error = FileReadError::NotRegular;
        file.kind = S_ISDIR(info.st_mode)                            ? FileKind::Folder
                    : S_ISFIFO(info.st_mode)                         ? FileKind::Fifo
                    : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? FileKind::Device
                    : S_ISSOCK(info.st_mode)                         ? FileKind::Socket
                                                                     : FileKind::Other;
        file.reason = fileKindWords(file.kind);
    } else {
        file.error = FileReadError::None;
        file.kind = FileKind::Regular;
        file.size = static_cast<std::uint64_t>(info.st_size);
        file.handle = fd;
        return file;
    }
    ::close(fd);
    return file;
}

} // namespace system

} // namespace corvane
