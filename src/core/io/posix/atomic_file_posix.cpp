#include "core/io/atomic_file.h"
#include "core/io/posix/guarded_folder.h"
#include "core/io/temporary_name.h"
#include "core/io/user_folders.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr int kMaxLinks = 40;

// The folder part of path, with its trailing '/'; "" for a bare name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links from path to the file they finally name, which need
// not exist yet (a dangling link is written through, creating its target).
bool followLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return false;
            target = current;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        std::string link(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 256, '\0');
        ssize_t n;
        while ((n = ::readlink(current.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<std::size_t>(n) >= link.size())
            link.resize(link.size() * 2);
        if (n < 0)
            return false;
        link.resize(static_cast<std::size_t>(n));
        if (!link.empty() && link.front() == '/') {
            current = link;
        } else {
            current = folderOf(current);
            current += link;
        }
    }
    errno = ELOOP;
    return false;
}

// write() that turns a reader gone from a FIFO into EPIPE for this call
// instead of a SIGPIPE that would end the whole program.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size) {
    sigset_t pipeSignal, old, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !wasPending) {
        const timespec noWait{};
        while (::sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

std::string randomName(const std::string& start) {
    unsigned char bytes[temporary_name::kRandomLength];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        // No entropy source: the clock and the pid still make clashes rare,
        // and O_EXCL settles the rest.
        unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) ^
                             (static_cast<unsigned long>(::getpid()) << 16) ^
                             static_cast<unsigned long>(std::clock());
        for (unsigned char& b : bytes) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            b = static_cast<unsigned char>(seed >> 33);
        }
    }
    return temporary_name::withRandomPart(start, bytes);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary name in dirFd when no run holds its lock: a run holds
// an advisory lock on each of its temporaries for as long as it owns them, so
// this is safe even for a run whose process this one cannot see (another PID
// namespace, another machine on a shared folder).
bool removeIfUnlocked(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat info {};
    struct stat now {};
    // Only plain files of ours; a file system without locks keeps them all.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(info, now))
        removed = ::unlinkat(dirFd, name, 0) == 0;
    ::close(fd); // releases the lock
    return removed;
}

// Whether name in dirFd is the file open as fd (not a link, not another file).
bool isNamedIn(int dirFd, const std::string& name, int fd) {
    struct stat mine {};
    struct stat named {};
    return fd >= 0 && ::fstat(fd, &mine) == 0 &&
           ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(mine, named);
}

std::size_t removeStaleTemporariesAt(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = ownerOfTemporaryName(entry->d_name);
        if (pid <= 0 || processExists(pid))
            continue;
        if (removeIfUnlocked(dirFd, entry->d_name))
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// Creates ".<name>.corvane-<pid>-XXXXXX.tmp" in the open folder dirFd, after
// removing the leftovers of ended runs there; the descriptor (locked) and
// tempName, or -1 with errno set.
int createTemporaryAt(int dirFd, std::string_view name, std::string& tempName) {
    removeStaleTemporariesAt(dirFd);
    const std::string start = temporary_name::start("", name, currentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = randomName(start);
        const int fd = ::openat(dirFd, tempName.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            tempName.clear();
            return -1;
        }
        // The lock marks the file as owned for as long as the descriptor (or
        // a duplicate of it) is open. A file system without locks has none.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return fd;
            ::close(fd); // another run's cleanup holds it and will remove it
            continue;
        }
        // Another run's cleanup may have taken the name away between the
        // create and the lock: then try another name.
        if (isNamedIn(dirFd, tempName, fd))
            return fd;
        ::close(fd);
    }
    tempName.clear();
    errno = EEXIST;
    return -1;
}

} // namespace

void TemporaryHold::release() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
    if (folder_ >= 0) {
        ::close(static_cast<int>(folder_));
        folder_ = -1;
    }
    name_.clear();
}

std::size_t removeStaleTemporaries(const std::string& folder) {
    const int dirFd = posix::openFolderOnce(folder);
    if (dirFd < 0)
        return 0;
    const std::size_t removed = removeStaleTemporariesAt(dirFd);
    ::close(dirFd);
    return removed;
}

int createOwnedTemporary(const std::string& folder, std::string_view name, std::string& path) {
    path.clear();
    const int dirFd = posix::openFolderOnce(folder);
    if (dirFd < 0)
        return -1;
    if (!posix::protectionOf(dirFd, {}).empty()) {
        ::close(dirFd);
        errno = EACCES;
        return -1;
    }
    std::string tempName;
    const int fd = createTemporaryAt(dirFd, name, tempName);
    const int error = errno;
    ::close(dirFd);
    if (fd >= 0)
        path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + tempName;
    errno = error;
    return fd;
}

bool createEmptyTemporaryBeside(const std::string& target, std::string& path, TemporaryHold& hold,
                                std::string& reason) {
    hold.release();
    path.clear();
    const std::string folder = posix::folderPartOf(target);
    const std::string name = posix::namePartOf(target);
    const int dirFd = posix::openFolderOnce(folder);
    if (dirFd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (std::string protection = posix::protectionOf(dirFd, name); !protection.empty()) {
        ::close(dirFd);
        reason = std::move(protection);
        return false;
    }
    std::string tempName;
    const int fd = createTemporaryAt(dirFd, name, tempName);
    if (fd < 0) {
        reason = std::strerror(errno);
        ::close(dirFd);
        return false;
    }
    path = posix::pathThroughFolder(dirFd, tempName, folder);
    hold = TemporaryHold(fd, dirFd, tempName); // the maker writes it by name
    return true;
}

bool writeOwnedTemporary(const std::string& folder, std::string_view name, std::string_view bytes,
                         std::string& path, TemporaryHold& hold) {
    hold.release();
    const int fd = createOwnedTemporary(folder, name, path);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else
            ok = n < 0 && errno == EINTR;
    }
    if (!ok) {
        ::unlink(path.c_str()); // removed while still locked, then closed
        ::close(fd);
        path.clear();
        return false;
    }
    hold = TemporaryHold(fd); // holds the file's lock while a reader needs it
    return true;
}

TemporaryWriter::TemporaryWriter(const TemporaryHold& hold, std::string path, std::string shown)
    : hold_(hold), path_(std::move(path)), shown_(std::move(shown)) {}

TemporaryWriter::~TemporaryWriter() {
    close();
}

bool TemporaryWriter::fail(const char* what) {
    const int error = errno;
    if (!failed_) {
        failed_ = true;
        error_ = shown_ + ": " + what + " (" + std::strerror(error) + ")";
    }
    close();
    return false;
}

void TemporaryWriter::close() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

bool TemporaryWriter::open() {
    if (handle_ >= 0)
        return true;
    if (failed_)
        return false;
    if (!hold_.held()) {
        errno = EBADF;
        return fail("the temporary file is not held");
    }
    // A duplicate of the held descriptor: the same open file, so closing it
    // keeps the hold's lock.
    handle_ = ::fcntl(static_cast<int>(hold_.handle()), F_DUPFD_CLOEXEC, 0);
    return handle_ >= 0 || fail("cannot write the file");
}

bool TemporaryWriter::write(std::string_view bytes) {
    if (!open())
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write the file");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool TemporaryWriter::finish() {
    if (!open())
        return false;
    if (::fsync(static_cast<int>(handle_)) != 0 && errno != EINVAL)
        return fail("cannot write the file");
    const int fd = static_cast<int>(handle_);
    handle_ = -1;
    if (::close(fd) != 0)
        return fail("cannot write the file");
    return true;
}

bool replaceWithTemporary(const std::string& temporary, const std::string& target,
                          TemporaryHold& hold, std::string& reason) {
    const int dirFd = static_cast<int>(hold.folder());
    if (dirFd < 0 || !hold.held()) {
        reason = "the temporary file is not held";
        return false;
    }
    (void)temporary; // renamed by its name in the held folder
    const std::string name = posix::namePartOf(target);
    if (std::string protection = posix::protectionOf(dirFd, name); !protection.empty()) {
        reason = std::move(protection);
        return false;
    }
    // A maker may have written the temporary anew under its name (a new
    // file), but what is moved into place must be a plain file with no other
    // name: never a link, never another name of someone else's file.
    struct stat made {};
    if (::fstatat(dirFd, hold.name().c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(made.st_mode) || made.st_nlink != 1) {
        reason = "the temporary file was replaced by something that is not a plain file";
        return false;
    }
    struct stat old {};
    const mode_t mode = ::fstatat(dirFd, name.c_str(), &old, 0) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmodat(dirFd, hold.name().c_str(), mode, 0);
    if (::renameat(dirFd, hold.name().c_str(), dirFd, name.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    hold.release();
    return true;
}

std::string followLinksOf(const std::string& path) {
    std::string target;
    return followLinks(path, target) ? target : path;
}

AtomicFile::AtomicFile(std::string path, FileRole role) : path_(std::move(path)), role_(role) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const char* what) {
    const int error = errno;
    return failWith(std::string(what) + " (" + std::strerror(error) + ")");
}

bool AtomicFile::failWith(const std::string& reason) {
    if (!failed_) {
        failed_ = true;
        error_ = path_ + ": " + reason;
    }
    discard();
    return false;
}

bool AtomicFile::open() {
    discard();
    failed_ = false;
    inPlace_ = false;
    error_.clear();
    const bool own = role_ == FileRole::Own;
    // stat() lets the kernel follow every link, /proc's fd links included.
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (!exists && errno != ENOENT && !own)
        return fail("cannot open the file");
    if (own) {
        // A file of our own is the name itself, never what a link names.
        struct stat named {};
        if (::lstat(path_.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
            return failWith("it is a link, not a file of Corvane's own");
    }
    if (exists && S_ISDIR(info.st_mode))
        return failWith("it is a folder, not a file");

    if (exists && !S_ISREG(info.st_mode)) {
        if (own)
            return failWith("it is not a regular file");
        // A FIFO or a device cannot be replaced: it is written where it is.
        // Non-blocking, so that a FIFO nobody reads fails instead of hanging.
        inPlace_ = true;
        targetPath_ = path_;
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            if (errno == ENXIO && S_ISFIFO(info.st_mode))
                return failWith("no program is reading from the FIFO");
            return fail("cannot open the file");
        }
        // What was opened must still be no regular file: a file put there
        // since the look above is never written in place.
        struct stat opened {};
        if (::fstat(static_cast<int>(fd_), &opened) != 0 || S_ISREG(opened.st_mode) ||
            S_ISDIR(opened.st_mode))
            return failWith("the file changed while it was being opened");
        ::fcntl(static_cast<int>(fd_), F_SETFL,
                ::fcntl(static_cast<int>(fd_), F_GETFL) & ~O_NONBLOCK);
        return true;
    }

    if (own) {
        if (exists && info.st_nlink > 1)
            return failWith("it has other names (hard links), so it may be another program's file");
        targetPath_ = path_;
    } else if (exists) {
        // The file itself is replaced, wherever its links lead.
        char* real = ::realpath(path_.c_str(), nullptr);
        if (real == nullptr)
            return fail("cannot open the file");
        targetPath_ = real;
        std::free(real);
    } else if (!followLinks(path_, targetPath_)) {
        return fail("cannot open the file");
    }
    if (exists) {
        // The permission bits decide even for root, who passes access().
        const bool noWriteBits = (info.st_mode & 0222) == 0;
        if (noWriteBits || ::access(targetPath_.c_str(), W_OK) != 0) {
            if (!noWriteBits && errno == EROFS)
                return failWith("the file is on a read-only file system");
            return failWith("the file is read-only");
        }
    }

    // The folder is opened once; everything after happens in it. The
    // temporary file sits beside the target so that the rename replaces it in
    // one step on the same file system.
    targetName_ = posix::namePartOf(targetPath_);
    const int dirFd = posix::openFolderOnce(posix::folderPartOf(targetPath_));
    if (dirFd < 0)
        return fail("cannot open the file's folder");
    folder_ = dirFd;
    if (!checkBeforeReplacing())
        return false;
    fd_ = createTemporaryAt(dirFd, targetName_, tempName_);
    if (fd_ < 0)
        return fail("cannot create the file");
    tempPath_ = posix::folderPartOf(targetPath_) + tempName_;
    if (exists) {
        // Owner first, since a change of owner may clear mode bits. Only root
        // may give a file away; for anyone else this keeps at most the group,
        // and a refusal is no reason to stop the write.
        [[maybe_unused]] const int ignored =
            ::fchown(static_cast<int>(fd_), info.st_uid, info.st_gid);
        ::fchmod(static_cast<int>(fd_), info.st_mode & 0777);
    } else {
        ::fchmod(static_cast<int>(fd_), 0644);
    }
    return true;
}

// The target in the open folder is no protected place and, for a file of our
// own, no link and no file with other names; false (failed) when it is.
bool AtomicFile::checkBeforeReplacing() {
    const int dirFd = static_cast<int>(folder_);
    if (std::string protection = posix::protectionOf(dirFd, targetName_); !protection.empty())
        return failWith(protection);
    if (role_ == FileRole::Own) {
        struct stat named {};
        if (::fstatat(dirFd, targetName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(named.st_mode))
                return failWith("it is a link, not a file of Corvane's own");
            if (!S_ISREG(named.st_mode))
                return failWith("it is not a regular file");
            if (named.st_nlink > 1)
                return failWith(
                    "it has other names (hard links), so it may be another program's file");
        }
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0)
        return failed_ ? false : failWith("the file is not open");
    while (!bytes.empty()) {
        ssize_t n = writeWithoutSigpipe(static_cast<int>(fd_), bytes.data(), bytes.size());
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
        return failed_ ? false : failWith("the file is not open");
    if (!inPlace_ && ::fsync(static_cast<int>(fd_)) != 0 && errno != EINVAL)
        return fail("cannot write the file");
    // A duplicate keeps the temporary's lock until the rename is done, so
    // that no other run's cleanup takes it for a leftover; close() on the
    // writer itself still reports a late write error.
    lockFd_ = inPlace_ ? -1 : ::dup(static_cast<int>(fd_));
    const int fd = static_cast<int>(fd_);
    fd_ = -1;
    if (::close(fd) != 0)
        return fail("cannot write the file");
    if (inPlace_)
        return true;
    // Checked again on the open folder just before the rename: the folder
    // cannot have moved, but its files may have.
    if (!checkBeforeReplacing())
        return false;
    if (!isNamedIn(static_cast<int>(folder_), tempName_, static_cast<int>(lockFd_)))
        return failWith("the temporary file was replaced by another");
    if (::renameat(static_cast<int>(folder_), tempName_.c_str(), static_cast<int>(folder_),
                   targetName_.c_str()) != 0)
        return fail("cannot replace the file");
    tempPath_.clear();
    tempName_.clear();
    releaseLock();
    ::close(static_cast<int>(folder_));
    folder_ = -1;
    return true;
}

void AtomicFile::releaseLock() {
    if (lockFd_ >= 0) {
        ::close(static_cast<int>(lockFd_));
        lockFd_ = -1;
    }
}

void AtomicFile::discard() {
    // Removed (from the folder it was made in) while still locked, then closed.
    if (!tempName_.empty() && folder_ >= 0)
        ::unlinkat(static_cast<int>(folder_), tempName_.c_str(), 0);
    tempName_.clear();
    tempPath_.clear();
    if (fd_ >= 0) {
        ::close(static_cast<int>(fd_));
        fd_ = -1;
    }
    releaseLock();
    if (folder_ >= 0) {
        ::close(static_cast<int>(folder_));
        folder_ = -1;
    }
}

} // namespace corvane
