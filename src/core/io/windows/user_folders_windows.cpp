// User folders and processes on Windows.

#include <windows.h>

#include "core/io/file_system.h"
#include "core/io/user_folders.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

std::string withoutTrailingSeparator(std::string folder) {
    // Three characters are a drive's root: "C:\" stays whole, since "C:" alone means the current
    // folder of that drive, while "C:\Users\" becomes "C:\Users".
    while (folder.size() > 3 && isPathSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

} // namespace

// The first call gives the size with the ending null, the second fills the buffer and gives the
// length without it. A value that grew in between (length >= size) comes back empty, just as an
// unset or empty one does, so callers cannot tell these apart.
std::string environmentVariable(const char* name) {
    const std::wstring wideName = windows::wide(name);
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return windows::utf8(value);
}

std::string homeFolder() {
    if (std::string profile = environmentVariable("USERPROFILE"); !profile.empty())
        return withoutTrailingSeparator(profile);
    const std::string drive = environmentVariable("HOMEDRIVE");
    const std::string path = environmentVariable("HOMEPATH");
    return drive.empty() || path.empty() ? std::string() : withoutTrailingSeparator(drive + path);
}

std::string userDataFolder() {
    if (std::string local = environmentVariable("LOCALAPPDATA"); !local.empty())
        return withoutTrailingSeparator(local);
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "\\AppData\\Local";
}

std::string macApplicationSupportFolder() {
    return {};
}

std::string windowsDriveC() {
    const std::string drive = environmentVariable("SystemDrive");
    return (drive.empty() ? std::string("C:") : drive) + "\\";
}

std::string temporaryFolder() {
    wchar_t buffer[MAX_PATH + 2];
    // The longest answer is MAX_PATH + 1 characters without the null, so a larger length means
    // that the buffer was not filled.
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (length == 0 || length > MAX_PATH + 1)
        return userDataFolder() + "\\Temp";
    return withoutTrailingSeparator(windows::utf8(buffer, static_cast<int>(length)));
}

std::string executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        // A path that does not fit is cut short and its length equals the buffer's size, so a
        // smaller length is the sign of a whole path. Otherwise the buffer doubles, from 260 to
        // 520 and on.
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string folder = windows::utf8(path);
    std::size_t end = folder.size();
    while (end > 0 && !isPathSeparator(folder[end - 1]))
        --end;
    // end stands just past the last separator: for "C:\Apps\x.exe" it is 8, and the first 7
    // characters with "\" give "C:\Apps\". The separator is kept here, unlike in the home folder.
    return end == 0 ? std::string() : folder.substr(0, end - 1) + "\\";
}

long currentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool processExists(long pid) {
    if (pid <= 0)
        return false;
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

} // namespace corvane
