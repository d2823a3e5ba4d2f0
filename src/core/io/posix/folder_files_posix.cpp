// Files opened through a folder held open (core/io/folder_files.h) on POSIX
// systems: openat on the folder's descriptor.

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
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

OpenedFile openRegularFileIn(const FolderFiles& folder, const char* name) {
    if (folder.handle() < 0)
        return openRegularFile(joinPath(folder.path().empty() ? "/" : folder.path(), name));
    OpenedFile file;
    // No link is followed (a link is left to the caller to look at) and a
    // FIFO never blocks the open. The listing said "regular file"; what was
    // put there since is not looked at with another call (on a mailbox of
    // 100,000 files that call costs a fifth of the load): a folder, FIFO,
    // socket or terminal fails the first read (readSomeAt); a device, which
    // only the system's administrator can put there, is read like a file,
    // no further than the caller's limit. No read-ahead advice: only the
    // head of each file is read.
    const int fd = ::openat(static_cast<int>(folder.handle()), name,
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
    file.error = FileReadError::None;
    file.kind = FileKind::Regular;
    file.handle = fd;
    return file;
}

} // namespace system

} // namespace corvane
