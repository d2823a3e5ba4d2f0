#include "core/settings/program_folder.h"

#include <string_view>

#include "core/io/file_system.h"
#include "core/io/folder_path.h"
#include "core/io/user_folders.h"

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

// Where a user's settings go when the program's own folder is no place for
// them: ~/.local/share/corvane/ ($XDG_DATA_HOME), %LOCALAPPDATA%\corvane\.
std::string userSettingsFolder() {
    const std::string data = userDataFolder();
    return withTrailingSlash(data.empty() ? "/.local/share" : data) + "corvane/";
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
