// User folders and processes on POSIX systems.

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "core/io/user_folders.h"

namespace corvane {

namespace {

std::string withoutTrailingSlash(std::string folder) {
    // The size check keeps the root folder "/" from becoming an empty string.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeFolder() {
    // environmentVariable gives "" both for an unset and for an empty variable, so an empty HOME
    // also falls through to the account database.
    if (std::string home = environmentVariable("HOME"); !home.empty())
        return withoutTrailingSlash(home);
    // Without $HOME (a service, a stripped environment) the account database knows.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return withoutTrailingSlash(entry->pw_dir);
    return {};
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    if (std::string data = environmentVariable("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
        return withoutTrailingSlash(data);
    const std::string home = homeFolder();
    // Without a home the result stays empty; appending anyway would give "/.local/share" under the
    // root.
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string macApplicationSupportFolder() {
#if defined(__APPLE__)
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/Library/Application Support";
#else
    return {};
#endif
}

std::string windowsDriveC() {
    return homeFolder() + "/.wine/drive_c/";
}

std::string temporaryFolder() {
    if (std::string tmp = environmentVariable("TMPDIR"); !tmp.empty())
        return withoutTrailingSlash(tmp);
    return "/tmp";
}

std::string executableFolder() {
    std::string path;
#if defined(__linux__)
    path.resize(PATH_MAX);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink neither adds a NUL nor reports a cut result, so a completely filled buffer may hold
    // a truncated path and counts as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
#elif defined(__APPLE__)
    // Called with no room, the function only stores the size it needs, NUL included; the second
    // call fills the buffer.
    uint32_t size = 0;
    ::_NSGetExecutablePath(nullptr, &size);
    path.resize(size);
    if (::_NSGetExecutablePath(path.data(), &size) != 0)
        return {};
    path.resize(std::char_traits<char>::length(path.c_str()));
#endif
    // The slash is kept: "/opt/app/run" gives "/opt/app/". Where neither branch above is compiled
    // in, path is empty and so is the result.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

long currentProcessId() {
    return static_cast<long>(::getpid());
}

// Signal 0 only checks and sends nothing. Zero and negative ids are turned away first because kill
// takes them as process groups. A failure other than ESRCH, such as EPERM, still means that the
// process is there.
bool processExists(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

} // namespace corvane
