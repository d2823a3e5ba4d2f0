// The activity log on Windows: a handle opened for appending, written as the
// bytes stand (the log's CR LF included), nothing added.

#include <windows.h>

#include "core/io/own_file.h"
#include "core/io/windows/guarded_folder_windows.h"
#include "core/io/windows/windows_text.h"

namespace corvane {
namespace {

// A second handle on the file `info` describes, opened by name: null when the
// name now leads elsewhere.
HANDLE reopenSame(const std::string& path, DWORD access, const BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE other = ::CreateFileW(
        windows::wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION otherInfo{};
    if (::GetFileInformationByHandle(other, &otherInfo) &&
        otherInfo.dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
        otherInfo.nFileIndexHigh == info.nFileIndexHigh &&
        otherInfo.nFileIndexLow == info.nFileIndexLow)
        return other;
    ::CloseHandle(other);
    return nullptr;
}

} // namespace

OwnFile openOwnFile(const std::string& path, OwnFileMode mode) {
    OwnFile file;
    const bool empty = mode == OwnFileMode::Empty;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end,
    // as O_APPEND does. A folder cannot be opened this way at all.
    // FILE_FLAG_OPEN_REPARSE_POINT: a link at the name is opened itself, never
    // followed, and refused below.
    // No DELETE access: a handle holding it would lock out every reader that
    // does not share deletion (an editor, another Corvane run's stream).
    HANDLE handle = ::CreateFileW(
        windows::wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const bool made = handle != INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(windows::wide(path).c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        file.status = folder ? OwnFileStatus::NotRegular : OwnFileStatus::CannotOpen;
        file.reason = folder ? "not a regular file" : windows::errorWords(error);
        return file;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        file.status = OwnFileStatus::NotRegular;
        file.reason = "not a regular file";
        ::CloseHandle(handle);
        return file;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1 ||
        !windows::isOwnPlace(handle)) {
        file.status = OwnFileStatus::NotOwn;
        file.reason = "it is a link, a file with other names or a file of the message store, not "
                      "a file of Corvane's own";
        // A file this call made where it may not be is removed again, so that
        // a refusal leaves nothing behind; only if the name still leads to it.
        if (made) {
            if (HANDLE remover = reopenSame(path, DELETE | FILE_READ_ATTRIBUTES, info)) {
                FILE_DISPOSITION_INFO remove{};
                remove.DeleteFile = TRUE;
                ::SetFileInformationByHandle(remover, FileDispositionInfo, &remove, sizeof remove);
                ::CloseHandle(remover);
            }
        }
        ::CloseHandle(handle);
        return file;
    }
    if (empty) {
        // Emptied through a second handle (this one may only append), which
        // must be the very file just proven ours.
        HANDLE writer = reopenSame(path, GENERIC_WRITE, info);
        const bool emptied = writer != nullptr && ::SetEndOfFile(writer);
        const DWORD error = ::GetLastError();
        if (writer != nullptr)
            ::CloseHandle(writer);
        if (!emptied) {
            file.reason = windows::errorWords(error);
            ::CloseHandle(handle);
            return file;
        }
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    file.status = OwnFileStatus::Ok;
    return file;
}

bool appendAll(std::intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(handle), bytes.data(), chunk, &written,
                         nullptr) ||
            written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

void closeOwnFile(std::intptr_t handle) {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace corvane
