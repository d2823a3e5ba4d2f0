/*
 * Opens a folder once as a descriptor and answers questions about it by device and inode instead
 * of by path text. openFolderOnce resolves the path and opens the result without following links;
 * the caller then hands that descriptor to protectionOf before writing, and to pathThroughFolder
 * when another process needs a path. The caller owns the descriptor and must keep it open through
 * all these steps, since closing it and opening the path again could reach a different folder.
 */
#include "core/io/posix/guarded_folder.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include "core/io/protected_places.h"
#include "core/text/ascii.h"

namespace corvane::posix {

namespace {

#ifdef O_PATH
// O_PATH gives a descriptor that serves as the base of *at calls and for fstat without needing
// read permission on the folder. It cannot be used to list the folder.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Deep enough for any real tree; a loop of bind mounts ends here.
constexpr int kMaxDepth = 4096;

bool sameFile(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the absolute, link-free path with no link allowed on the way.
int openWithoutLinks(const std::string& path) {
#if defined(__linux__) && defined(SYS_openat2)
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderFlags | O_NOFOLLOW);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long opened = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    // Only these three errors lead to the slower walk below. Any other, such as ELOOP for a link
    // on the way, is the final answer and is returned as -1 with errno kept.
    if (opened >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG))
        return static_cast<int>(opened);
        // An older kernel (or a filter that forbids the call): one level at a time.
#endif
    // For "/srv/mail", the walk opens "srv" (characters 1 to 3) below the root, then "mail" below
    // that, and ends when pos reaches 10. For "/" the loop does not run and the root itself is
    // returned.
    int fd = ::open("/", kFolderFlags);
    std::size_t pos = 1;
    while (fd >= 0 && pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > pos) {
            const std::string part = path.substr(pos, slash - pos);
            // O_DIRECTORY within kFolderFlags matters here: with O_PATH and O_NOFOLLOW alone, a
            // link would be opened as itself instead of failing.
            const int next = ::openat(fd, part.c_str(), kFolderFlags | O_NOFOLLOW);
            const int error = errno;
            ::close(fd);
            // Restored because close may change errno, and the caller reports why the open failed.
            errno = error;
            fd = next;
        }
        pos = slash + 1;
    }
    return fd;
}

// The opened folder and every folder above it, as the system finds them
// (".." of what was opened, whatever its path is now).
std::vector<struct stat> foldersUpFrom(int dirFd) {
    std::vector<struct stat> chain;
    struct stat info {};
    if (::fstat(dirFd, &info) != 0)
        return chain;
    chain.push_back(info);
    int fd = ::openat(dirFd, "..", kFolderFlags);
    for (int depth = 0; fd >= 0 && depth < kMaxDepth; ++depth) {
        // The root's ".." is the root itself, so meeting the same folder twice in a row marks the
        // top.
        if (::fstat(fd, &info) != 0 || sameFile(info, chain.back()))
            break;
        chain.push_back(info);
        const int up = ::openat(fd, "..", kFolderFlags);
        ::close(fd);
        fd = up;
    }
    if (fd >= 0)
        ::close(fd);
    return chain;
}

} // namespace

// Folder part and name part joined give the path again: "mail/a.txt" splits into "mail/" and
// "a.txt", and "/a" into "/" and "a".
std::string folderPartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string namePartOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int openFolderOnce(const std::string& folder) {
    // Given a null buffer, realpath allocates the result, which has to be released with free. It
    // fails when the folder does not exist, and errno then says so.
    char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (real == nullptr)
        return -1;
    const std::string resolved = real;
    std::free(real);
    return openWithoutLinks(resolved);
}

std::string protectionOf(int dirFd, std::string_view name) {
    const ProtectedPlaces places = protectedPlaces();
    // With nothing to protect, the climb through the parent folders is spared.
    if (places.files.empty() && places.folders.empty())
        return {};
    const std::vector<struct stat> chain = foldersUpFrom(dirFd);
    // Not even the opened folder could be examined, so writing is refused, not allowed.
    if (chain.empty())
        return "its folder cannot be checked";
    for (const std::string& folder : places.folders) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        // The chain includes the opened folder itself, so both the store folder and whatever lies
        // below it at any depth are refused, by whichever path they were reached.
        for (const struct stat& up : chain)
            if (sameFile(up, info))
                return "it lies in the message store folder " + folder +
                       ", whose files must not be replaced";
    }
    struct stat target {};
    const std::string nameText(name);
    // A link at name is examined as the link itself, not as the file it points to.
    const bool exists =
        !nameText.empty() && ::fstatat(dirFd, nameText.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    for (const std::string& file : places.files) {
        struct stat info {};
        const bool sameIdentity =
            exists && ::stat(file.c_str(), &info) == 0 && sameFile(info, target);
        // A store file that is missing must not be created either; a FAT file
        // system takes every spelling of its name for it.
        struct stat folder {};
        const std::string folderPath = folderPartOf(file);
        // With "/m/Inbox" protected and "/m" opened, the name "INBOX" is refused even if no such
        // file exists yet. chain.front() is the opened folder; its parents do not count here.
        const bool sameName = ::stat(folderPath.empty() ? "." : folderPath.c_str(), &folder) == 0 &&
                              sameFile(folder, chain.front()) &&
                              equalsIgnoringAsciiCase(name, namePartOf(file));
        if (sameIdentity || sameName)
            return "it is a file of the message store (" + file + ") and must not be replaced";
    }
    return {};
}

std::string pathThroughFolder(int dirFd, std::string_view name, const std::string& fallbackFolder) {
#ifdef __linux__
    // The process number is written out because "/proc/self" would mean the other process once it
    // opens the path. The path works only as long as this process keeps dirFd open.
    const std::string through =
        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(dirFd);
    struct stat viaProc {};
    struct stat held {};
    // Used only if the entry really leads to the held folder; /proc may be absent or restricted.
    if (::stat(through.c_str(), &viaProc) == 0 && ::fstat(dirFd, &held) == 0 &&
        sameFile(viaProc, held))
        return through + "/" + std::string(name);
#else
    (void)dirFd;
#endif
    // fallbackFolder must be empty or end in '/', as folderPartOf returns it, since no separator
    // is added.
    return fallbackFolder + std::string(name);
}

} // namespace corvane::posix
