// The instance lock on Windows: a byte-range lock on the lock file, which the
// system drops when the holder ends.

#include <cstdlib>
#include <string>

#include <windows.h>

#include "core/io/instance_lock.h"
#include "core/io/user_folders.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

// The locked byte lies past the holder's id, which others read.
constexpr DWORD kLockOffset = 0x40000000;

// Everything is shared, so other processes can open the file and read the id while the lock is
// held.
HANDLE openLockFile(const std::string& path, DWORD access, DWORD disposition) {
    return ::CreateFileW(windows::wide(path).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    unlock();
}

InstanceLock::Outcome InstanceLock::tryLock() {
    if (locked())
        return Outcome::Locked;
    // A file left by an earlier run is simply reused: its presence means nothing, only the lock on
    // it counts.
    HANDLE file = openLockFile(path_, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        reason_ = windows::errorWords(::GetLastError());
        return Outcome::Unavailable;
    }
    OVERLAPPED at{};
    at.Offset = kLockOffset;
    // Fails at once instead of waiting for the holder. The locked byte may lie beyond the end of
    // the file, which need not grow for it.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Outcome::HeldByOther;
        reason_ = windows::errorWords(error);
        return Outcome::Unavailable;
    }
    // Written only once the lock is held, so a process that loses the race never wipes the
    // holder's id. The old contents are cut off first.
    const std::string id = std::to_string(currentProcessId()) + "\r\n";
    DWORD written = 0;
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
    ::WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return Outcome::Locked;
}

void InstanceLock::unlock() {
    if (handle_ != -1) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); // drops the lock
        handle_ = -1;
    }
}

// Gives 0 when no id can be read. The last byte of text stays zero to end the string, and strtol
// stops at the line end, so 1234 and CR LF give 1234. unlock leaves the file in place, so the id
// may belong to a process that no longer holds the lock.
long InstanceLock::holderProcess() const {
    HANDLE file = openLockFile(path_, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char text[32] = {};
    DWORD got = 0;
    const bool ok = ::ReadFile(file, text, sizeof text - 1, &got, nullptr);
    ::CloseHandle(file);
    return ok && got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace corvane
