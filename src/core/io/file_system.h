#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// What stands at a path. Links are followed: a link is the kind of what it
// names, and a dangling one is Missing.
enum class FileKind {
    Missing,
    Regular,
    Folder,
    Fifo,
    Device,
    Socket,
    Other,
    Unknown, // the system would not say (no permission on a folder above, …)
};

FileKind fileKind(const std::string& path);
bool isFolder(const std::string& path);

// What stands at a path instead of a regular file, in a user's words ("a
// folder", "a FIFO (named pipe)", "a device", "a socket").
const char* fileKindWords(FileKind kind);

// The file a path names, as the system counts files: two names (hard links,
// symbolic links, different spellings) of one file have equal identities.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool known = false;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(const std::string& path);
// True when both paths name one existing file.
bool sameFile(const std::string& a, const std::string& b);

// The names in a folder, without "." and "..", in the order the system gives
// them. false (and reason, in the system's words) when the folder cannot be
// read.
bool listFolder(const std::string& folder, std::vector<std::string>& names,
                std::string* reason = nullptr);

// What a file or folder looks like without reading it: there or not, its
// identity, size and time of last change (nanoseconds since 1970).
struct FileStamp {
    bool exists = false;
    FileIdentity identity;
    std::int64_t size = 0;
    std::int64_t changedNs = 0;
};
FileStamp fileStamp(const std::string& path); // follows symbolic links

// A name in a folder and what the listing says stands there: Unknown for a
// link or where the system does not say (look with fileKind then).
struct FolderEntry {
    std::string name;
    FileKind kind = FileKind::Unknown;
};
// listFolder with the kind of each entry.
bool listFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* reason = nullptr);

// Creates one folder level; true when it was made or a folder is already there.
bool createFolder(const std::string& path);
// Removes a file (never a folder); true when it is gone.
bool removeFile(const std::string& path);
// Whether this process may create files in folder.
bool isWritableFolder(const std::string& folder);

// The size of a regular file, or -1 when there is none at path.
std::int64_t regularFileSize(const std::string& path);

// True for a path that does not depend on the current folder ("/x";
// on Windows also "C:\x", "C:/x" and "\\server\share").
bool isAbsolutePath(const std::string& path);
// The current folder, or "" when the system cannot say.
std::string currentFolder();
// path made absolute against the current folder (unchanged when it already is).
std::string absolutePath(const std::string& path);

// The separator this system's own paths are written with (and shown with).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for the characters that separate the levels of a path on this system.
constexpr bool isPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

} // namespace corvane
