#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// A file as the system knows it: its device and inode.
struct FileKey {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileKey&) const = default;
};

// A path as the system will take it once a writer has made its missing
// folders and opened it: every existing folder with its links followed, every
// missing folder as the writer will make it (so that "missing/.." is the
// folder it stands in), and a link at the end followed, dangling or not.
struct ResolvedPath {
    std::string path;          // absolute, without ".", ".." or links among its existing parts
    bool exists = false;       // the file (or folder) itself is there
    FileKey key;               // of the file, when it exists
    bool folderExists = false; // the folder it lies in is there
    FileKey folderKey;         // of that folder, when it exists
    // The existing folders above the file, from the nearest up to the root.
    std::vector<FileKey> foldersAbove;
};

// Resolves path (relative ones from the working folder) as described above.
ResolvedPath resolvePathForWriting(const std::string& path);

} // namespace corvane
