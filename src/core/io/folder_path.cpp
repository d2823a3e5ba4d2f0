#include "core/io/folder_path.h"

#include "core/io/file_system.h"

namespace corvane {

// The whole path is used, however long: a path cut short would name another
// folder. A relative path is taken from the working folder.
bool createFolderPath(const std::string& path) {
    if (path.empty())
        return false;
    // Each level is a prefix of the path, up to the end of one component.
    std::size_t pos = 0;
    while (pos < path.size()) {
        while (pos < path.size() && isPathSeparator(path[pos]))
            ++pos;
        if (pos == path.size())
            break;
        while (pos < path.size() && !isPathSeparator(path[pos]))
            ++pos;
        const std::string level = path.substr(0, pos);
        // A level that exists already is fine only as a folder; any other
        // failure ends the walk, keeping the levels made so far.
        if (!createFolder(level))
            return false;
    }
    return isFolder(path);
}

bool folderPathCanBeMade(const std::string& path) {
    if (path.empty())
        return false;
    std::string level = path;
    for (;;) {
        while (level.size() > 1 && isPathSeparator(level.back()))
            level.pop_back();
        switch (fileKind(level)) {
        case FileKind::Folder:
            return true;
        case FileKind::Missing:
            break;
        default:
            return false;
        }
        const std::string above = folderOfPath(level);
        if (above.empty() || above == level)
            return true; // a relative path's first level: made in the working folder
        level = above;
    }
}

std::string folderOfPath(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && !isPathSeparator(path[slash - 1]))
        --slash;
    if (slash == 0)
        return {};
    --slash;
    if (slash == 0)
        return "/"; // a file in the root folder
    return path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    std::size_t start = 0;
    while (start < name.size() && isPathSeparator(name[start]))
        ++start;
    std::string result = folder;
    if (!isPathSeparator(result.back()))
        result.push_back('/');
    result.append(name, start, std::string::npos);
    return result;
}

} // namespace corvane
