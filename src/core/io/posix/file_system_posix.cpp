// The file system on POSIX systems: the kinds, identities and folders of
// core/io/file_system.h and the reading primitives of core/io/system_file.h.

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/io/file_system.h"
#include "core/io/system_file.h"

namespace corvane {

namespace {

// Expects a mode from stat or fstat, which have already followed links, so a link has no kind of
// its own here.
FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

} // namespace

FileKind fileKind(const std::string& path) {
    struct stat info {};
    // ENOTDIR means that a part of the path before the last is no folder, so nothing can exist
    // there either. Other errors, such as a folder that may not be searched, leave open whether
    // the file exists, hence Unknown.
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
    return kindOfMode(info.st_mode);
}

// Two paths name the same file when device and inode both agree; an inode number alone repeats
// across volumes. When stat fails, known is not set here, and the numbers must not be compared.
FileIdentity fileIdentity(const std::string& path) {
    FileIdentity identity;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        identity.volume = static_cast<std::uint64_t>(info.st_dev);
        identity.file = static_cast<std::uint64_t>(info.st_ino);
        identity.known = true;
    }
    return identity;
}

namespace {

// Takes the type the folder listing already carries, which spares a stat for each entry. Unknown
// is an answer the caller has to resolve, for example with fileKind on the full path.
FileKind kindOfEntry(unsigned char type) {
#ifdef DT_REG
    switch (type) {
    case DT_REG:
        return FileKind::Regular;
    case DT_DIR:
        return FileKind::Folder;
    case DT_FIFO:
        return FileKind::Fifo;
    case DT_CHR:
    case DT_BLK:
        return FileKind::Device;
    case DT_SOCK:
        return FileKind::Socket;
    default:
        return FileKind::Unknown; // a link, or a file system that does not say
    }
#else
    (void)type;
    return FileKind::Unknown;
#endif
}

} // namespace

// Entries come in the order the system returns them, unsorted and without "." and "..". False
// means that opening or reading failed; after a failure halfway, entries still holds what was read
// before it.
bool listFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* reason) {
    entries.clear();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        if (reason != nullptr)
            *reason = std::strerror(errno);
        return false;
    }
    while (true) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared before each call because the work done for the previous entry may have
        // changed it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
#ifdef DT_REG
        entries.push_back({std::string(name), kindOfEntry(entry->d_type)});
#else
        entries.push_back({std::string(name), FileKind::Unknown});
#endif
    }
    // Saved before closedir, which may overwrite errno.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        if (reason != nullptr)
            *reason = std::strerror(error);
        return false;
    }
    return true;
}

// Unlike listFolderEntries, this leaves names empty when reading fails halfway, because the names
// are moved over only after the whole listing succeeded.
bool listFolder(const std::string& folder, std::vector<std::string>& names, std::string* reason) {
    std::vector<FolderEntry> entries;
    names.clear();
    if (!listFolderEntries(folder, entries, reason))
        return false;
    for (FolderEntry& entry : entries)
        names.push_back(std::move(entry.name));
    return true;
}

// Identity, size and change time come from a single stat call, so they describe one file at one
// moment. When the call fails for whatever reason, the stamp is returned as constructed.
FileStamp fileStamp(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.identity = {static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino), true};
    stamp.size = static_cast<std::int64_t>(info.st_size);
#if defined(__APPLE__)
    const timespec changed = info.st_mtimespec;
#else
    const timespec changed = info.st_mtim;
#endif
    // Seconds are widened to 64 bits before the multiplication, so it cannot overflow a 32-bit
    // time_t. A time of 2 s and 5 ns gives 2,000,000,005.
    stamp.changedNs = static_cast<std::int64_t>(changed.tv_sec) * 1'000'000'000 + changed.tv_nsec;
    return stamp;
}

bool createFolder(const std::string& path) {
    // A folder that is already there counts as success, also when another process made it just
    // before. Only the last level is created: for "a/b" the folder "a" must exist. The process's
    // umask reduces the mode 0777.
    return ::mkdir(path.c_str(), 0777) == 0 || fileKind(path) == FileKind::Folder;
}

bool removeFile(const std::string& path) {
    // A file that is already gone counts as removed, so calling this twice is no error.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool isWritableFolder(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) == 0;
}

// An empty file gives 0, so callers must test for a negative result, not for zero, to detect a
// missing or non-regular file.
std::int64_t regularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string currentFolder() {
    std::string cwd(4096, '\0');
    // ERANGE means the buffer is too short, so it doubles from 4096 to 8192 and so on. Other
    // errors, such as a current folder that was deleted, give an empty string.
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        cwd.resize(cwd.size() * 2);
    }
    // Cuts the string at the terminator getcwd wrote; otherwise it would keep the buffer's full
    // length with trailing zero bytes.
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd;
}

namespace system {

// On success the caller owns file.handle and must pass it to closeFile. On failure the descriptor
// is closed here, and error, kind and reason tell why.
OpenedFile openRegularFile(const std::string& path) {
    OpenedFile file;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer;
    // for a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Copied at once, since later calls may change errno before the reason text is made.
        const int error = errno;
        file.error = error == ENOENT || error == ENOTDIR ? FileReadError::NotFound
                                                         : FileReadError::Unreadable;
        file.kind = file.error == FileReadError::NotFound ? FileKind::Missing : FileKind::Unknown;
        file.reason = std::strerror(error);
        return file;
    }
    struct stat info {};
    // Examines the opened descriptor, not the path, so the kind and size belong to the file that
    // will be read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        file.error = FileReadError::Unreadable;
        file.kind = FileKind::Unknown;
        file.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        file.error = FileReadError::NotRegular;
        file.kind = kindOfMode(info.st_mode);
        file.reason = fileKindWords(file.kind);
    } else {
        file.error = FileReadError::None;
        file.kind = FileKind::Regular;
        file.size = static_cast<std::uint64_t>(info.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
        file.handle = fd;
        return file;
    }
    ::close(fd);
    return file;
}

// May return fewer bytes than asked for; 0 is the end of the file when size is not zero, and -1 is
// an error with reason set. A caller that wants a full buffer has to call again.
std::int64_t readSome(std::intptr_t handle, char* data, std::size_t size, std::string& reason) {
    while (true) {
        const ssize_t n = ::read(static_cast<int>(handle), data, size);
        if (n >= 0)
            return n;
        // A signal arriving before any byte was read is no failure; the read is simply repeated.
        if (errno != EINTR) {
            reason = std::strerror(errno);
            return -1;
        }
    }
}

// Reads at the given offset without moving the descriptor's own position, so it does not disturb
// readSome on the same handle. The result counts as in readSome; refused may be null and is
// written only when the handle turns out to be no regular file.
std::int64_t readSomeAt(std::intptr_t handle, std::uint64_t offset, char* data, std::size_t size,
                        std::string& reason, FileKind* refused) {
    while (true) {
        const ssize_t n = ::pread(static_cast<int>(handle), data, size, static_cast<off_t>(offset));
        if (n >= 0)
            return n;
        const int error = errno;
        if (error == EINTR)
            continue;
        // A folder cannot be read; a FIFO, socket or terminal cannot be read
        // at an offset: what was opened is no regular file.
        if (error == EISDIR || error == ESPIPE) {
            // ESPIPE does not tell a FIFO from a socket or a terminal, so those become Other.
            const FileKind kind = error == EISDIR ? FileKind::Folder : FileKind::Other;
            if (refused != nullptr)
                *refused = kind;
            reason = fileKindWords(kind);
            return -1;
        }
        reason = std::strerror(error);
        return -1;
    }
}

// A negative handle, as for a file that was never opened, is ignored.
void closeFile(std::intptr_t handle) {
    if (handle >= 0)
        ::close(static_cast<int>(handle));
}

} // namespace system

} // namespace corvane
