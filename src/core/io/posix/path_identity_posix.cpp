/*
 * Works out where a write to a path would really land, even when the file or some of its folders
 * do not exist yet. walk follows links one component at a time and splits the result into a part
 * that exists and a part still to be made. resolvePathForWriting then uses stat to turn the
 * target, its folder and the existing folders above into device and inode keys. Nothing is opened
 * or created, so the answer holds only for the moment of the call.
 */
#include "core/io/path_identity.h"

#include <climits>
#include <cstddef>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr int kMaxLinks = 40;

std::vector<std::string> componentsOf(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // An empty piece between slashes is dropped: "/a//b/" gives a and b, and "/" gives no parts at
    // all.
    while (pos <= path.size()) {
        const std::size_t slash = path.find('/', pos);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > pos)
            parts.emplace_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += '/';
        path += parts[i];
    }
    return path.empty() ? std::string("/") : path;
}

std::string workingFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string("/");
}

bool keyOf(const std::string& path, FileKey& key) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    key = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    return true;
}

// The resolved components of path: the first `existing` of them are there
// (links followed), the rest are to be made.
struct Walk {
    std::vector<std::string> parts;
    std::size_t existing = 0;
};

// Keeps w.existing at or below w.parts.size(); the two are equal as long as everything so far was
// found on disk. hops counts the links followed before this call.
Walk walk(const std::string& path, int hops) {
    Walk w;
    if (path.empty() || path.front() != '/') {
        w.parts = componentsOf(workingFolder());
        w.existing = w.parts.size();
    }
    const std::vector<std::string> components = componentsOf(path);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& name = components[i];
        if (name == ".")
            continue;
        if (name == "..") {
            if (!w.parts.empty())
                w.parts.pop_back();
            // With /a present and new missing, "/a/new/../b" drops back to {a} with existing 1, so
            // b is looked up on disk again.
            if (w.existing > w.parts.size())
                w.existing = w.parts.size();
            continue;
        }
        if (w.existing < w.parts.size()) { // below a folder still to be made
            w.parts.push_back(name);
            continue;
        }
        const std::string candidate =
            joined(w.parts, w.parts.size()) + (w.parts.empty() ? "" : "/") + name;
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0) {
            w.parts.push_back(name);
            continue;
        }
        // Once kMaxLinks links have been followed, a further link is kept as an ordinary
        // component, which ends the recursion on links that form a loop.
        if (!S_ISLNK(info.st_mode) || hops >= kMaxLinks) {
            w.parts.push_back(name);
            ++w.existing;
            continue;
        }
        // A link: its text takes its place, then the rest of the path.
        char target[PATH_MAX];
        const ssize_t n = ::readlink(candidate.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            w.parts.push_back(name);
            ++w.existing;
            continue;
        }
        std::string next(target, static_cast<std::size_t>(n));
        // A relative target counts from the folder holding the link: /a/l pointing to ../b, with c
        // still to come, becomes "/a/../b/c".
        if (next.front() != '/')
            next.insert(0, joined(w.parts, w.parts.size()) + "/");
        for (std::size_t j = i + 1; j < components.size(); ++j)
            next += "/" + components[j];
        return walk(next, hops + 1);
    }
    return w;
}

} // namespace

ResolvedPath resolvePathForWriting(const std::string& path) {
    const Walk w = walk(path, 0);
    ResolvedPath resolved;
    resolved.path = joined(w.parts, w.parts.size());
    const std::size_t count = w.parts.size();
    if (w.existing == count)
        resolved.exists = keyOf(resolved.path, resolved.key);
    const std::size_t folderCount = count == 0 ? 0 : count - 1;
    if (w.existing >= folderCount)
        resolved.folderExists = keyOf(joined(w.parts, folderCount), resolved.folderKey);
    // Goes from the deepest existing folder up to the root. n is unsigned, so the loop must leave
    // at 0 before --n wraps around.
    for (std::size_t n = w.existing < folderCount ? w.existing : folderCount;; --n) {
        FileKey key;
        if (keyOf(joined(w.parts, n), key))
            resolved.foldersAbove.push_back(key);
        if (n == 0)
            break;
    }
    return resolved;
}

} // namespace corvane
