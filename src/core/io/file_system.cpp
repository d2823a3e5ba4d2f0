/*
 * Answers questions about paths from what fileKind, fileIdentity and currentFolder report, with a
 * plain fallback when the system cannot say.
 */
#include "core/io/file_system.h"

namespace corvane {

const char* fileKindWords(FileKind kind) {
    switch (kind) {
    case FileKind::Folder:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO (named pipe)";
    case FileKind::Device:
        return "a device";
    case FileKind::Socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

bool isFolder(const std::string& path) {
    return !path.empty() && fileKind(path) == FileKind::Folder;
}

bool sameFile(const std::string& a, const std::string& b) {
    const FileIdentity first = fileIdentity(a);
    // Two failed lookups would compare equal, so the first identity must be known.
    return first.known && first == fileIdentity(b);
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || isAbsolutePath(path))
        return path;
    std::string folder = currentFolder();
    // The result is still relative here; callers cannot count on an absolute path.
    if (folder.empty())
        return path;
    if (!isPathSeparator(folder.back()))
        folder.push_back('/');
    return folder + path;
}

} // namespace corvane
