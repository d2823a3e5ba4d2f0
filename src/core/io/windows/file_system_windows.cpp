// The file system on Windows: the kinds, identities and folders of
// core/io/file_system.h and the reading primitives of core/io/system_file.h.

#include <windows.h>

#include "core/io/file_system.h"
#include "core/io/system_file.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

// Errors that mean nothing stands at the path, a malformed name or an absent drive included. A
// code added here makes fileKind and openRegularFile answer Missing and removeFile succeed.
bool isMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH ||
           error == ERROR_INVALID_DRIVE;
}

// Opens what stands at path for reading its attributes (a folder too) or its
// bytes. Shared with every other opener, so that a file another program has
// open can still be read, and never waits: a named pipe nobody serves fails.
HANDLE openForReading(const std::string& path, DWORD access) {
    // Backup semantics is what lets CreateFileW open a folder. Links are followed, since the flag
    // that opens a link itself is not given.
    return ::CreateFileW(
        windows::wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Leaves the handle open. The device type is asked first, and info is filled only for disk
// handles, so callers may read it only after the answer Regular.
FileKind kindOfHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
    switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR:
        return FileKind::Device;
    case FILE_TYPE_PIPE:
        return FileKind::Fifo;
    case FILE_TYPE_DISK:
        break;
    default:
        return FileKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION local{};
    if (info == nullptr)
        info = &local;
    if (!::GetFileInformationByHandle(handle, info))
        return FileKind::Unknown;
    return (info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                                                                    : FileKind::Regular;
}

} // namespace

FileKind fileKind(const std::string& path) {
    if (path.empty())
        return FileKind::Missing;
    HANDLE handle = openForReading(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (isMissing(error))
            return FileKind::Missing;
        // A file opened by another program without sharing still has attributes.
        const DWORD attributes = ::GetFileAttributesW(windows::wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return FileKind::Unknown;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder : FileKind::Regular;
    }
    const FileKind kind = kindOfHandle(handle, nullptr);
    ::CloseHandle(handle);
    return kind;
}

// Volume and file index together tell whether two paths name one file, however they are spelled.
// If the path cannot be opened or queried, known is not set here.
FileIdentity fileIdentity(const std::string& path) {
    FileIdentity identity;
    HANDLE handle = openForReading(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info)) {
        identity.volume = info.dwVolumeSerialNumber;
        // The high half is widened before the shift, which would not fit in 32 bits: high 1 and
        // low 2 give 0x100000002.
        identity.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        identity.known = true;
    }
    ::CloseHandle(handle);
    return identity;
}

// Identity, size and time come from one query on one handle, so they describe the same file even
// if the name changes hands meanwhile. A folder gets a stamp too.
FileStamp fileStamp(const std::string& path) {
    FileStamp stamp;
    HANDLE handle = openForReading(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return stamp;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info)) {
        stamp.exists = true;
        stamp.identity = {info.dwVolumeSerialNumber,
                          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, true};
        stamp.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                               info.nFileSizeLow);
        const std::int64_t ticks =
            static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime);
        // File times count steps of 100 nanoseconds, hence the factor: 116444736010000000 ticks
        // are 10000000 steps past 1970, so 1000000000 ns, one second.
        stamp.changedNs = (ticks - 116444736000000000LL) * 100; // from 1601 to 1970
    }
    ::CloseHandle(handle);
    return stamp;
}

// Entries come in the system's order, unsorted. After a failure midway, those read so far stay in
// the vector although the result is false.
bool listFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* reason) {
    entries.clear();
    std::string pattern = folder.empty() ? std::string(".") : folder;
    if (!isPathSeparator(pattern.back()))
        pattern.push_back('\\');
    pattern.push_back('*');
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileW(windows::wide(pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true; // an empty folder (a drive root has no "." entry)
        if (reason != nullptr)
            *reason = windows::errorWords(error);
        return false;
    }
    do {
        const std::string name = windows::utf8(entry.cFileName);
        if (name == "." || name == "..")
            continue;
        FileKind kind = FileKind::Regular;
        // Tested before the folder bit, because a junction carries both and would otherwise pass
        // for a plain folder.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            kind = FileKind::Unknown; // a link: what it names decides
        else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            kind = FileKind::Folder;
        entries.push_back({name, kind});
    } while (::FindNextFileW(find, &entry));
    // Read before FindClose, which may overwrite it. Any failure of FindNextFileW ends the loop,
    // and only ERROR_NO_MORE_FILES means that the list is complete.
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        if (reason != nullptr)
            *reason = windows::errorWords(error);
        return false;
    }
    return true;
}

// Unlike listFolderEntries, this leaves names empty after a failure midway, since they are moved
// over only once the whole listing has succeeded.
bool listFolder(const std::string& folder, std::vector<std::string>& names, std::string* reason) {
    std::vector<FolderEntry> entries;
    names.clear();
    if (!listFolderEntries(folder, entries, reason))
        return false;
    for (FolderEntry& entry : entries)
        names.push_back(std::move(entry.name));
    return true;
}

// A folder already there counts as success, also when another process made it first. A missing
// parent is not created.
bool createFolder(const std::string& path) {
    return ::CreateDirectoryW(windows::wide(path).c_str(), nullptr) ||
           fileKind(path) == FileKind::Folder;
}

bool removeFile(const std::string& path) {
    return ::DeleteFileW(windows::wide(path).c_str()) || isMissing(::GetLastError());
}

// Creates a file that deletes itself on close. CREATE_NEW refuses a name already taken, so no
// existing file is touched, and the process id keeps two running programs from sharing a name.
bool isWritableFolder(const std::string& folder) {
    // The attributes of a folder say nothing of its permissions: try it.
    std::string probe = folder;
    if (!probe.empty() && !isPathSeparator(probe.back()))
        probe.push_back('\\');
    probe += ".corvane-write-probe-" + std::to_string(::GetCurrentProcessId());
    HANDLE handle =
        ::CreateFileW(windows::wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

// Gives -1 for a path that cannot be opened or is no regular file; 0 is an existing, empty file.
std::int64_t regularFileSize(const std::string& path) {
    HANDLE handle = openForReading(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    BY_HANDLE_FILE_INFORMATION info{};
    std::int64_t size = -1;
    if (kindOfHandle(handle, &info) == FileKind::Regular)
        size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                         info.nFileSizeLow);
    ::CloseHandle(handle);
    return size;
}

bool isAbsolutePath(const std::string& path) {
    if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]))
        return true; // \\server\share, \\?\C:\…
    // The separator is required: C:\a is absolute, while C:a depends on that drive's current
    // folder and ends as false.
    if (path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2]))
        return true;
    // "\x" names a folder on the current drive: absolute enough for Corvane,
    // which never changes drives.
    return !path.empty() && isPathSeparator(path[0]);
}

std::string currentFolder() {
    // Without a buffer the call returns the size including the terminator, with one the length
    // without it: 5, then 4, for C:\a. A second result not below size means the folder grew longer
    // between the calls.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring folder(size, L'\0');
    const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return windows::utf8(folder);
}

namespace system {

// On success the open handle passes to the caller, who ends it with closeFile; in every other case
// it is closed here.
OpenedFile openRegularFile(const std::string& path) {
    OpenedFile file;
    HANDLE handle = openForReading(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (isMissing(error)) {
            file.error = FileReadError::NotFound;
            file.kind = FileKind::Missing;
        } else {
            file.error = FileReadError::Unreadable;
            file.kind = FileKind::Unknown;
        }
        file.reason = windows::errorWords(error);
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    file.kind = kindOfHandle(handle, &info);
    if (file.kind == FileKind::Unknown) {
        file.error = FileReadError::Unreadable;
        // Must come before CloseHandle, while the error of the failed query in kindOfHandle is
        // still the last one.
        file.reason = windows::errorWords(::GetLastError());
    } else if (file.kind != FileKind::Regular) {
        file.error = FileReadError::NotRegular;
        file.reason = fileKindWords(file.kind);
    } else {
        file.error = FileReadError::None;
        file.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        file.handle = reinterpret_cast<std::intptr_t>(handle);
        return file;
    }
    ::CloseHandle(handle);
    return file;
}

// Reads from the file position and advances it. It may return fewer bytes than asked; 0 is the end
// of the file, -1 a failure with reason set.
std::int64_t readSome(std::intptr_t handle, char* data, std::size_t size, std::string& reason) {
    // ReadFile takes at most 4 GB at once.
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), data, chunk, &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF)
            return 0;
        reason = windows::errorWords(error);
        return -1;
    }
    return got;
}

// Handles here are opened as regular files only (openRegularFile checks),
// so refused is never set.
std::int64_t readSomeAt(std::intptr_t handle, std::uint64_t offset, char* data, std::size_t size,
                        std::string& reason, FileKind* /*refused*/) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    // 0x100000010 splits into OffsetHigh 1 and Offset 0x10. The handle was not opened for
    // overlapped use, so the call still waits for the data, and it also moves the position
    // readSome reads from.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle), data, chunk, &got, &at)) {
        const DWORD error = ::GetLastError();
        // With an explicit offset, a read at or past the end fails with this error instead of
        // succeeding with 0 bytes.
        if (error == ERROR_HANDLE_EOF)
            return 0;
        reason = windows::errorWords(error);
        return -1;
    }
    return got;
}

void closeFile(std::intptr_t handle) {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace system

} // namespace corvane
