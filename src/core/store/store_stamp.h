#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// What a live view of a store needs to know of its files without reading
// them: a stamp of each file and folder (whether it is there, its identity,
// size and time of change). Two equal stamps taken before and after a read
// mean the read saw one consistent state of the store; a stamp that differs
// from the last read's means the store has changed since.
struct PathStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t changedNs = 0; // modification time, nanoseconds
    bool operator==(const PathStamp&) const = default;
};

struct StoreStamp {
    std::vector<PathStamp> paths; // in the order the paths were given
    bool operator==(const StoreStamp&) const = default;
};

// Stamps the given files and folders (a folder's time changes when a file is
// added, removed or renamed in it). Follows symbolic links.
StoreStamp stampStore(const std::vector<std::string>& paths);

// Whether the file holds bytes after its last line end (CR or LF): a line
// still being written. false for a missing or empty file.
bool endsInsideLine(const std::string& path);

} // namespace corvane
