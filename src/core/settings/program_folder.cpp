#include "core/settings/program_folder.h"

#include <string_view>

#include "core/io/file_system.h"
#include "core/io/folder_path.h"
#include "core/io/user_folders.h"

namespace corvane {

namespace {

std::string withTrailingSlash(std::string folder) {
    if (folder.empty() || !isPathSeparator(folder.back()))
        folder.push_back(kPathSeparator);
    return folder;
}

bool isUnder(std::string_view path, std::string_view root) {
    return path.substr(0, root.size()) == root &&
           (path.size() == root.size() || path[root.size()] == '/');
}

#ifdef _WIN32
// A Windows path for comparing: one separator, letters folded.
std::string comparable(std::string_view path) {
    std::string result;
    for (const char c : path)
        result.push_back(isPathSeparator(c) ? '/' : c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    while (result.size() > 3 && result.back() == '/')
        result.pop_back();
    return result;
}
#endif

// Installed programs live in system folders that are not the place for a
// user's settings, even when run by root or an administrator (who may write
// there): /usr and the like; on Windows the Program Files folders and Windows.
bool isSystemFolder(std::string_view folder) {
#ifdef _WIN32
    const std::string path = comparable(folder);
    for (const char* variable :
         {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"}) {
        const std::string root = environmentVariable(variable);
        if (!root.empty() && isUnder(path, comparable(root)))
            return true;
    }
    return false;
#else
    for (std::string_view root : {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64"})
        if (isUnder(folder, root))
            return true;
    return false;
#endif
}

// Where a user's settings go when the program's own folder is no place for
// them: ~/.local/share/corvane/ ($XDG_DATA_HOME), %LOCALAPPDATA%\Corvane\.
std::string userSettingsFolder() {
    const std::string data = userDataFolder();
#ifdef _WIN32
    constexpr const char* kName = "Corvane";
#else
    constexpr const char* kName = "corvane";
#endif
    return withTrailingSlash(withTrailingSlash(data.empty() ? "/.local/share" : data) + kName);
}

} // namespace

// The folder is returned whole however long it is: cutting it to the 299
// characters of a path field would name a different folder.
std::string resolveProgramFolder(const std::string& explicitHome) {
    return resolveProgramFolderFor(explicitHome, executableFolder());
}

std::string resolveProgramFolderFor(const std::string& explicitHome, const std::string& exeFolder) {
    std::string folder;
    if (!explicitHome.empty()) {
        folder = explicitHome;
    } else if (std::string home = environmentVariable("CORVANE_HOME"); !home.empty()) {
        folder = home;
    } else {
        if (!exeFolder.empty() && !isSystemFolder(exeFolder) && isWritableFolder(exeFolder))
            folder = exeFolder;
        else
            folder = userSettingsFolder();
    }
    folder = withTrailingSlash(folder);
    createFolderPath(folder);
    return folder;
}

} // namespace corvane
