#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Replaces a file as a whole: writes go to a temporary file in the same folder,
// commit() flushes, syncs and renames it over the target. Until commit()
// succeeds the old file is untouched; a discarded or failed writer removes its
// temporary file. Every failure keeps a reason a user can act on.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(std::string_view bytes);
    bool commit();
    void discard();

    const std::string& path() const { return path_; }
    const std::string& errorString() const { return error_; } // "path: reason"

private:
    bool fail(const char* what);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    bool failed_ = false;
    std::string error_;
};

} // namespace corvane
