// The activity log on Windows: a handle opened for appending, written as the
// bytes stand (the log's CR LF included), nothing added.

#include <windows.h>

#include "core/io/append_file.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

AppendFile openRegularFileForAppend(const std::string& path, bool empty) {
    AppendFile file;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end,
    // as O_APPEND does. A folder cannot be opened this way at all.
    HANDLE handle = ::CreateFileW(windows::wide(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(windows::wide(path).c_str());
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        file.status = folder ? RegularFileStatus::NotRegular : RegularFileStatus::CannotOpen;
        file.reason = folder ? "not a regular file" : windows::errorWords(error);
        return file;
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        file.status = RegularFileStatus::NotRegular;
        file.reason = "not a regular file";
        ::CloseHandle(handle);
        return file;
    }
    if (empty) {
        // Emptied through a second handle: this one may only append.
        HANDLE writer = ::CreateFileW(windows::wide(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool emptied = writer != INVALID_HANDLE_VALUE && ::SetEndOfFile(writer);
        const DWORD error = ::GetLastError();
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
        if (!emptied) {
            file.reason = windows::errorWords(error);
            ::CloseHandle(handle);
            return file;
        }
    }
    file.handle = reinterpret_cast<std::intptr_t>(handle);
    file.status = RegularFileStatus::Ok;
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

void closeAppendFile(std::intptr_t handle) {
    if (handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace corvane
