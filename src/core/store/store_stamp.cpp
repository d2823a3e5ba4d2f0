/*
 * Detects change in the store's files cheaply, from file metadata and, for an unfinished line,
 * from a single byte at the end.
 */
#include "core/store/store_stamp.h"

#include "core/io/file_system.h"
#include "core/io/regular_file.h"

namespace corvane {

StoreStamp stampStore(const std::vector<std::string>& paths) {
    StoreStamp stamp;
    stamp.paths.reserve(paths.size());
    for (const std::string& path : paths) {
        PathStamp one;
        if (const FileStamp file = fileStamp(path); file.exists) {
            one.exists = true;
            one.device = file.identity.volume;
            one.inode = file.identity.file;
            one.size = file.size;
            one.changedNs = file.changedNs;
        }
        // A missing path keeps its place with default values, so entries stay aligned with paths
        // and a file that appears or vanishes makes the stamps differ.
        stamp.paths.push_back(one);
    }
    return stamp;
}

bool endsInsideLine(const std::string& path) {
    // Non-blocking and regular files only, as the store readers open them.
    RegularFileReader file;
    if (!file.open(path) || file.size() == 0)
        return false;
    std::string last;
    // A failed read counts as no partial line.
    return file.readAt(file.size() - 1, 1, last) && last.size() == 1 && last[0] != '\n' &&
           last[0] != '\r';
}

} // namespace corvane
