// Whole-file replacement on Windows: the temporary file beside the target is
// flushed and put in its place with ReplaceFileW (which keeps the target's
// attributes and security), or MoveFileExW with write-through for a new file.

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "core/io/atomic_file.h"
#include "core/io/file_system.h"
#include "core/io/temporary_name.h"
#include "core/io/user_folders.h"
#include "core/io/windows/guarded_folder_windows.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

// Replaces a file by writing a temporary beside it and moving that over the target, so the target
// keeps its old content until the move. AtomicFile does the whole run: open() pins the folder and
// makes the temporary, write() appends, commit() flushes, closes, compares identity and moves, and
// discard() undoes whatever is left. The free functions with TemporaryHold and TemporaryWriter
// split the same steps for a temporary that is filled elsewhere. Open handles double as marks that
// a temporary is in use, which the cleanup of leftovers respects. In the members, -1 stands for no
// handle.
constexpr int kCreateAttempts = 100;

// An empty folder stays empty, so the name that follows is relative to the current folder; "a"
// becomes "a/" and "a/" is left as it is.
std::string folderPrefix(const std::string& folder) {
    return folder.empty() || isPathSeparator(folder.back()) ? folder : folder + "/";
}

// A new temporary file of ours in folder, opened with access and share, or
// INVALID_HANDLE_VALUE with error set.
HANDLE createTemporaryHandle(const std::string& folder, std::string_view name, std::string& path,
                             DWORD& error, DWORD access, DWORD share) {
    // Shared by all threads of the process, so two calls within the same clock tick still start
    // from different seeds.
    static std::atomic<unsigned> counter{0};
    // Every creation first sweeps the folder, so leftovers of ended runs do not pile up.
    removeStaleTemporaries(folder);
    const std::string start = temporary_name::start(folderPrefix(folder), name, currentProcessId());
    error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // The seed only makes a clash of names rare; CREATE_NEW below is what rules one out. The
        // attempt sits in the upper 32 bits, so a retry within the same tick gets another name.
        unsigned long long seed = ::GetTickCount64() * 2654435761ULL +
                                  counter.fetch_add(1) * 40503ULL + ::GetCurrentThreadId() +
                                  (static_cast<unsigned long long>(attempt) << 32);
        unsigned char bytes[temporary_name::kRandomLength];
        for (unsigned char& b : bytes) {
            // A linear congruential step modulo 2^64, where the unsigned wrap is intended. The
            // byte is taken from bit 33 upwards because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(seed >> 33);
        }
        path = temporary_name::withRandomPart(start, bytes);
        // CREATE_NEW fails when the name exists, so a file that is already there is neither opened
        // nor truncated.
        HANDLE handle = ::CreateFileW(windows::wide(path).c_str(), access, share, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = ::GetLastError();
        // Only a taken name is worth another try. A missing folder or a denied access would fail
        // the same way for the next name.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    // The last name tried may belong to someone else's file. AtomicFile passes tempPath_ here and
    // discard() deletes whatever that names, so it must be empty after a failure.
    path.clear();
    return INVALID_HANDLE_VALUE;
}

// A held temporary: open for reading, every sharing allowed, so that a maker
// may write it by name and the run may move it; but the cleanup of another
// run, which opens a leftover alone (no sharing) before removing it, fails
// on it.
constexpr DWORD kHoldAccess = GENERIC_READ;
// Sharing is checked both ways: a later open must also allow what the open handle may do. That is
// why the share mode 0 in removeIfUnheld() clashes with a handle that only reads.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Removes path when no handle of any run is open on it and it is a plain file.
bool removeIfUnheld(const std::string& path) {
    // The reparse flag opens a link itself instead of what it points to, so the attributes read
    // below are those of the name.
    HANDLE handle = ::CreateFileW(windows::wide(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false; // held, a folder, or gone
    BY_HANDLE_FILE_INFORMATION info{};
    bool removed = false;
    // Only plain files; never a link planted under our name.
    if (::GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
        FILE_DISPOSITION_INFO disposition{};
        // The deletion is set on the handle just examined, not on the name, so the file removed is
        // the file checked. It takes effect when the handle is closed.
        disposition.DeleteFile = TRUE;
        removed = ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                               sizeof disposition) != 0;
    }
    ::CloseHandle(handle);
    return removed;
}

bool writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits, so the data goes out in pieces of at most 1 GiB: 2.5 GiB
        // becomes 1, 1 and 0.5. A plain cast would turn exactly 4 GiB into a length of 0.
        const DWORD chunk =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure; otherwise the loop would not
        // end.
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool isReadOnly(const std::string& path) {
    // A missing file has no attributes to read and so counts as not read-only.
    const DWORD attributes = ::GetFileAttributesW(windows::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Puts temporary in target's place; the GetLastError() code, or 0.
DWORD moveIntoPlace(const std::string& temporary, const std::string& target) {
    const std::wstring from = windows::wide(temporary);
    const std::wstring to = windows::wide(target);
    // ReplaceFileW needs an existing target, so a missing one goes straight to the rename. The
    // flag lets the replacement go on when attributes or access lists cannot be merged.
    if (fileKind(target) == FileKind::Regular &&
        ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                       nullptr))
        return 0;
    // A new target, or one ReplaceFileW cannot handle (another volume, a
    // file system without its support): a write-through rename.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // This is the code of the rename; that of a ReplaceFileW which failed before it is not
    // reported.
    return ::GetLastError();
}

} // namespace

// May be called repeatedly, since each field is reset to -1 once its handle is closed. Releasing
// leaves the temporary on disk but no longer guards it against a cleanup or its folder against a
// swap.
void TemporaryHold::release() {
    if (handle_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = -1;
    }
    if (folder_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(folder_));
        folder_ = -1;
    }
    name_.clear();
}

std::size_t removeStaleTemporaries(const std::string& folder) {
    std::vector<std::string> names;
    // Listing needs a real folder name, so empty becomes "."; the paths built below keep the empty
    // prefix and mean the same folder.
    if (!listFolder(folder.empty() ? std::string(".") : folder, names))
        return 0;
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const long pid = ownerOfTemporaryName(name);
        // Names that yield no positive process id are skipped, and so are those of a running
        // process, held or not. An id since reused by another program merely delays the removal.
        if (pid <= 0 || processExists(pid))
            continue;
        // An ended owner is not enough, as another process may still have the file open; only the
        // exclusive open inside decides.
        if (removeIfUnheld(folderPrefix(folder) + name))
            ++removed;
    }
    return removed;
}

// Returns a C runtime descriptor that the caller must close, or -1 with errno set and path empty.
// The Win32 calls do not set errno, so the code is translated here.
int createOwnedTemporary(const std::string& folder, std::string_view name, std::string& path) {
    DWORD error = 0;
    HANDLE handle =
        createTemporaryHandle(folder, name, path, error, GENERIC_READ | GENERIC_WRITE, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = windows::errnoOf(error);
        return -1;
    }
    // On success the descriptor owns the handle, and closing the descriptor closes both. Binary
    // mode keeps line ends from being translated.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    // The handle was not taken over in this case, so it is still closed here and the new file is
    // deleted.
    if (fd < 0) {
        ::CloseHandle(handle);
        ::DeleteFileW(windows::wide(path).c_str());
        path.clear();
    }
    return fd;
}

bool createEmptyTemporaryBeside(const std::string& target, std::string& path, TemporaryHold& hold,
                                std::string& reason) {
    // Whatever the hold had before is let go first, even if the steps below fail.
    hold.release();
    // slash ends just past the last separator: "a/b.txt" gives 2, so the folder is "a/" and the
    // name "b.txt". Without a separator it is 0 and the folder is empty.
    std::size_t slash = target.size();
    while (slash > 0 && !isPathSeparator(target[slash - 1]))
        --slash;
    // The folder stays pinned until the rename: it cannot be swapped meanwhile.
    HANDLE folder = windows::openFolderPinned(target.substr(0, slash));
    if (folder == INVALID_HANDLE_VALUE) {
        reason = windows::errorWords(::GetLastError());
        return false;
    }
    // Asked of the opened folder before anything is created in it, so a refusal leaves no
    // temporary behind.
    if (std::string protection =
            windows::protectionOf(folder, std::string_view(target).substr(slash));
        !protection.empty()) {
        ::CloseHandle(folder);
        reason = std::move(protection);
        return false;
    }
    DWORD error = 0;
    HANDLE handle =
        createTemporaryHandle(target.substr(0, slash), std::string_view(target).substr(slash), path,
                              error, kHoldAccess, kShareAll);
    if (handle == INVALID_HANDLE_VALUE) {
        ::CloseHandle(folder);
        reason = windows::errorWords(error);
        return false;
    }
    // The hold takes over both handles, so they are not closed here. Cutting path at slash gives
    // the bare name because folderPrefix() adds nothing to a folder that is empty or ends in a
    // separator.
    hold = TemporaryHold(reinterpret_cast<std::intptr_t>(handle),
                         reinterpret_cast<std::intptr_t>(folder), path.substr(slash));
    return true;
}

// Unlike createEmptyTemporaryBeside(), this writes the content itself and hands no folder handle
// to the hold. The bytes are not flushed here.
bool writeOwnedTemporary(const std::string& folder, std::string_view name, std::string_view bytes,
                         std::string& path, TemporaryHold& hold) {
    hold.release();
    DWORD error = 0;
    HANDLE handle =
        createTemporaryHandle(folder, name, path, error, GENERIC_READ | GENERIC_WRITE, kShareAll);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A half-written file is of no use: it is closed, deleted and its path cleared, so the caller
    // has nothing to remove.
    if (!writeAll(handle, bytes)) {
        ::CloseHandle(handle);
        ::DeleteFileW(windows::wide(path).c_str());
        path.clear();
        return false;
    }
    hold = TemporaryHold(reinterpret_cast<std::intptr_t>(handle));
    return true;
}

// Opens nothing yet; the first write() or finish() does that through open().
TemporaryWriter::TemporaryWriter(const TemporaryHold& hold, std::string path, std::string shown)
    : hold_(hold), path_(std::move(path)), shown_(std::move(shown)) {}

// Closes without flushing and leaves the file on disk. Only a finish() that returned true says the
// content was written out.
TemporaryWriter::~TemporaryWriter() {
    close();
}

bool TemporaryWriter::fail(const char* what) {
    // Read before anything else, since building the message could change the thread's last error.
    const DWORD error = ::GetLastError();
    // The first failure is the one reported; later ones are usually its consequences.
    if (!failed_) {
        failed_ = true;
        error_ = shown_ + ": " + what + " (" + windows::errorWords(error) + ")";
    }
    close();
    return false;
}

void TemporaryWriter::close() {
    if (handle_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = -1;
    }
}

// Called by write() and finish() on demand, and does nothing while the handle is open. After a
// failure it refuses to reopen, because a fresh handle would start again at offset 0 and overwrite
// what was already there.
bool TemporaryWriter::open() {
    if (handle_ != -1)
        return true;
    if (failed_)
        return false;
    // No system call has failed here, so a code is set for fail() to put into words.
    if (!hold_.held()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return fail("the temporary file is not held");
    }
    // A handle of its own beside the hold's (which only reads), sharing the
    // file as the hold allows.
    HANDLE handle = ::CreateFileW(windows::wide(path_).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail("cannot write the file");
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool TemporaryWriter::write(std::string_view bytes) {
    if (!open())
        return false;
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > 0x40000000 ? DWORD{0x40000000} : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), chunk, &written,
                         nullptr) ||
            written == 0)
            return fail("cannot write the file");
        bytes.remove_prefix(written);
    }
    return true;
}

// Opens the file even when nothing was written, so an empty result goes through the same checks.
// The flush has to come before the rename, or the target's name could point at content that is not
// yet on disk.
bool TemporaryWriter::finish() {
    if (!open())
        return false;
    if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)))
        return fail("cannot write the file");
    HANDLE handle = reinterpret_cast<HANDLE>(handle_);
    // Forgotten before closing: if CloseHandle fails, fail() calls close(), which must not close
    // the same handle twice.
    handle_ = -1;
    if (!::CloseHandle(handle))
        return fail("cannot write the file");
    return true;
}

bool replaceWithTemporary(const std::string& temporary, const std::string& target,
                          TemporaryHold& hold, std::string& reason) {
    // Protection may have changed while the temporary was being filled, so it is asked again on
    // the same pinned folder. A refusal here leaves the hold intact.
    if (hold.folder() != -1) {
        std::size_t slash = target.size();
        while (slash > 0 && !isPathSeparator(target[slash - 1]))
            --slash;
        if (std::string protection = windows::protectionOf(reinterpret_cast<HANDLE>(hold.folder()),
                                                           std::string_view(target).substr(slash));
            !protection.empty()) {
            reason = std::move(protection);
            return false;
        }
    }
    // ReplaceFileW wants the replacement closed; the move is written through.
    hold.release();
    // After a failed move the hold is already released and the temporary is still on disk;
    // removing it is left to the caller.
    if (const DWORD error = moveIntoPlace(temporary, target); error != 0) {
        reason = windows::errorWords(error);
        return false;
    }
    return true;
}

std::string followLinksOf(const std::string& path) {
    // Links are rare on Windows and ReplaceFileW replaces the file a link names.
    return path;
}

AtomicFile::AtomicFile(std::string path, FileRole role) : path_(std::move(path)), role_(role) {}

// Without a successful commit() this removes the temporary and the target stays as it was. After
// one there is nothing left to undo.
AtomicFile::~AtomicFile() {
    discard();
}

// Words the thread's last error, so a caller that has the code in a variable must put it back with
// SetLastError first, as open() and commit() do.
bool AtomicFile::fail(const char* what) {
    return failWith(std::string(what) + " (" + windows::errorWords(::GetLastError()) + ")");
}

// Any failure ends the attempt: the handles and the temporary go at once, and later calls to
// write() or commit() return false with the first reason kept. Always returns false, so callers
// can return it directly.
bool AtomicFile::failWith(const std::string& reason) {
    if (!failed_) {
        failed_ = true;
        error_ = path_ + ": " + reason;
    }
    discard();
    return false;
}

bool AtomicFile::open() {
    // The object can be opened again. An unfinished earlier attempt is dropped before its state is
    // reset.
    discard();
    failed_ = false;
    inPlace_ = false;
    error_.clear();
    targetPath_ = path_;
    const FileKind kind = fileKind(path_);
    if (kind == FileKind::Unknown) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return fail("cannot open the file");
    }
    if (kind == FileKind::Folder)
        return failWith("it is a folder, not a file");
    if (role_ == FileRole::Own) {
        // A file of our own is the name itself: never a link, never a file
        // with other names, never anything but a plain file.
        if (kind != FileKind::Regular && kind != FileKind::Missing)
            return failWith("it is not a regular file");
        // Asks only for attributes and shares everything, so it does not get in the way of other
        // programs using the file. The flags make it open a link itself and allow folders.
        HANDLE named = ::CreateFileW(
            windows::wide(path_).c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (named != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info{};
            // A normal file has a link count of 1. At 2 the content has another name as well, and
            // a replacement would leave that name with the old content.
            const bool ours = ::GetFileInformationByHandle(named, &info) &&
                              (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                              info.nNumberOfLinks <= 1;
            ::CloseHandle(named);
            if (!ours)
                return failWith("it is a link or a file with other names, not a file of "
                                "Corvane's own");
        }
    }
    // Reached only for roles other than Own, which has refused these kinds above. tempPath_ stays
    // empty and folder_ stays -1, so discard() has just the handle to close.
    if (kind == FileKind::Device || kind == FileKind::Fifo || kind == FileKind::Other) {
        // A device or a pipe cannot be replaced: it is written where it is.
        inPlace_ = true;
        HANDLE handle = ::CreateFileW(windows::wide(path_).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return fail("cannot open the file");
        fd_ = reinterpret_cast<std::intptr_t>(handle);
        return true;
    }
    if (kind == FileKind::Regular && isReadOnly(path_))
        return failWith("the file is read-only");
    std::size_t slash = path_.size();
    while (slash > 0 && !isPathSeparator(path_[slash - 1]))
        --slash;
    // The folder is pinned until the rename, and checked on its handle.
    HANDLE folder = windows::openFolderPinned(path_.substr(0, slash));
    if (folder == INVALID_HANDLE_VALUE)
        return fail("cannot open the file's folder");
    // Stored at once, so every failure from here on has the folder closed by discard().
    folder_ = reinterpret_cast<std::intptr_t>(folder);
    targetName_ = path_.substr(slash);
    if (std::string protection = windows::protectionOf(folder, targetName_); !protection.empty())
        return failWith(protection);
    DWORD error = 0;
    // Open alone for writing but shared for reading and moving: the handle
    // itself keeps another run's cleanup away until the move.
    HANDLE handle = createTemporaryHandle(
        path_.substr(0, slash), std::string_view(path_).substr(slash), tempPath_, error,
        GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE);
    // The code was saved before further calls could change it, and goes back for fail() to read.
    if (handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(error);
        return fail("cannot create the file");
    }
    fd_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    // After a failure the first reason stands; the new message is for a write without open() or
    // after commit().
    if (fd_ == -1)
        return failed_ ? false : failWith("the file is not open");
    if (!writeAll(reinterpret_cast<HANDLE>(fd_), bytes))
        return fail("cannot write the file");
    return true;
}

bool AtomicFile::commit() {
    if (fd_ == -1)
        return failed_ ? false : failWith("the file is not open");
    HANDLE handle = reinterpret_cast<HANDLE>(fd_);
    // The data must be on disk before the name is moved to it. Targets written in place are left
    // out, as FlushFileBuffers fails on console output, for one.
    if (!inPlace_ && !::FlushFileBuffers(handle))
        return fail("cannot write the file");
    BY_HANDLE_FILE_INFORMATION written{};
    // Volume serial number and file index together identify a file. They are taken while the
    // handle is still open, as the mark to compare the name against below.
    const bool known = ::GetFileInformationByHandle(handle, &written) != 0;
    // Cleared before closing, so the discard() behind a failure does not close the handle a second
    // time.
    fd_ = -1;
    if (!::CloseHandle(handle))
        return fail("cannot write the file");
    if (inPlace_)
        return true;
    if (!checkBeforeReplacing())
        return false;
    // The file moved into place must be the one written: a link or another
    // file put under the temporary's name is refused.
    HANDLE named = ::CreateFileW(windows::wide(tempPath_).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION now{};
    // If either identity could not be read, the answer is no and the move is refused.
    const bool same =
        known && named != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(named, &now) &&
        now.dwVolumeSerialNumber == written.dwVolumeSerialNumber &&
        now.nFileIndexHigh == written.nFileIndexHigh && now.nFileIndexLow == written.nFileIndexLow;
    if (named != INVALID_HANDLE_VALUE)
        ::CloseHandle(named);
    if (!same)
        return failWith("the temporary file was replaced by another");
    if (const DWORD error = moveIntoPlace(tempPath_, targetPath_); error != 0) {
        ::SetLastError(error);
        return fail("cannot replace the file");
    }
    // The file now bears the target's name. Clearing the old one keeps discard() from deleting by
    // it.
    tempPath_.clear();
    ::CloseHandle(reinterpret_cast<HANDLE>(folder_));
    folder_ = -1;
    return true;
}

// Checked again on the pinned folder just before the move.
bool AtomicFile::checkBeforeReplacing() {
    if (folder_ == -1)
        return true;
    if (std::string protection =
            windows::protectionOf(reinterpret_cast<HANDLE>(folder_), targetName_);
        !protection.empty())
        return failWith(protection);
    return true;
}

// Each step resets its field, so repeated calls do nothing more. The file is closed before it is
// deleted, and the folder stays pinned until then, so the path still leads to the same place.
void AtomicFile::discard() {
    if (fd_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(fd_));
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::DeleteFileW(windows::wide(tempPath_).c_str());
        tempPath_.clear();
    }
    if (folder_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(folder_));
        folder_ = -1;
    }
}

} // namespace corvane
