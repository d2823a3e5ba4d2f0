// Paths for writing on Windows: made absolute and plain by the system
// (GetFullPathNameW drops "." and ".." and turns '/' into '\'), written back
// with '/' so that the callers' folder prefixes work as on POSIX. Links are
// rare here and the system follows them when the file is opened; identities
// come from the volume serial number and file index.

#include <windows.h>

#include "core/io/file_system.h"
#include "core/io/path_identity.h"
#include "core/io/windows/windows_text.h"

namespace corvane {

namespace {

std::string fullPath(const std::string& path) {
    const std::wstring wide = windows::wide(path.empty() ? std::string(".") : path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    std::string text = windows::utf8(full);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // No trailing separator but at a drive's root ("C:/").
    while (text.size() > 3 && text.back() == '/')
        text.pop_back();
    return text;
}

bool keyOf(const std::string& path, FileKey& key) {
    const FileIdentity identity = fileIdentity(path);
    if (!identity.known)
        return false;
    key = {identity.volume, identity.file};
    return true;
}

// The folder above path ("C:/a" for "C:/a/b", "C:/" for "C:/a"); "" at a root.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return {};
    const std::string parent = path.substr(0, slash);
    return parent.size() == 2 && parent[1] == ':' ? parent + "/" : parent;
}

} // namespace

ResolvedPath resolvePathForWriting(const std::string& path) {
    ResolvedPath resolved;
    resolved.path = fullPath(path);
    resolved.exists = keyOf(resolved.path, resolved.key);
    const std::string folder = parentOf(resolved.path);
    if (!folder.empty())
        resolved.folderExists = keyOf(folder, resolved.folderKey);
    for (std::string above = folder; !above.empty(); above = parentOf(above)) {
        FileKey key;
        if (keyOf(above, key))
            resolved.foldersAbove.push_back(key);
    }
    return resolved;
}

} // namespace corvane
