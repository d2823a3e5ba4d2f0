#include "core/settings/program_folder.h"

#include <climits>
#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

#include "core/io/folder_path.h"

namespace corvane {

namespace {

std::string withTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

bool isUnder(std::string_view path, std::string_view root) {
    return path.substr(0, root.size()) == root &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// Installed programs live in system folders that are not the place for a
// user's settings, even when run by root (who may write there).
bool isSystemFolder(std::string_view folder) {
    for (std::string_view root : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64"})
        if (isUnder(folder, root))
            return true;
    return false;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') {
        std::string home = environment("HOME");
        if (home.empty())
            if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
                home = entry->pw_dir;
        base = home + "/.local/share";
    }
    return withTrailingSlash(base) + "corvane/";
}

} // namespace

std::string executableFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder is returned whole however long it is: cutting it to the 299
// characters of a path field would name a different folder.
std::string resolveProgramFolder(const std::string& explicitHome) {
    return resolveProgramFolderFor(explicitHome, executableFolder());
}

std::string resolveProgramFolderFor(const std::string& explicitHome, const std::string& exeFolder) {
    std::string folder;
    if (!explicitHome.empty()) {
        folder = explicitHome;
    } else if (std::string home = environment("CORVANE_HOME"); !home.empty()) {
        folder = home;
    } else {
        if (!exeFolder.empty() && !isSystemFolder(exeFolder) &&
            ::access(exeFolder.c_str(), W_OK) == 0)
            folder = exeFolder;
        else
            folder = userDataFolder();
    }
    folder = withTrailingSlash(folder);
    createFolderPath(folder);
    return folder;
}

} // namespace corvane
