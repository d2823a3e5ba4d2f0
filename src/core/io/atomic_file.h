#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Replaces a file as a whole: writes go to a temporary file in the same folder,
// commit() flushes, syncs and renames it over the target. Until commit()
// succeeds the old file is untouched; a discarded or failed writer removes its
// temporary file. Every failure keeps a reason a user can act on.
//
// A symbolic link is followed and its final target replaced (the link stays a
// link). A replaced file keeps its permission bits and, where the system
// permits, its owner and group. A target that is not a regular file (a FIFO,
// a character device) is written in place, without a temporary file, and its
// write and close errors are reported. A read-only target is refused and left
// as it is.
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
    // True after open() when the target is written in place (a FIFO, a device).
    bool writesInPlace() const { return inPlace_; }

  private:
    bool fail(const char* what);
    bool failWith(const std::string& reason);
    void releaseLock();

    std::string path_;
    std::string targetPath_; // path_ with its symbolic links followed
    std::string tempPath_;
    int fd_ = -1;
    int lockFd_ = -1; // holds the temporary's lock between close and rename
    bool inPlace_ = false;
    bool failed_ = false;
    std::string error_;
};

// Creates a new, empty file for this process's temporary use, named
// "<folder>/.<name>.corvane-<pid>-XXXXXX.tmp" (XXXXXX: six random upper-case
// hexadecimal digits; mode 0600), after removing the leftovers of ended runs
// from folder (see removeStaleTemporaries). folder "" is the current folder.
// Returns the open descriptor (close-on-exec), which holds an advisory lock
// (flock) on the file that marks it as owned: keep it, or a duplicate, open
// for as long as the file is in use. Sets path; or returns -1 with errno set.
int createOwnedTemporary(const std::string& folder, std::string_view name, std::string& path);

// createOwnedTemporary in the folder of target, named after it: the file that
// a rename() then puts in target's place in one step.
int createOwnedTemporaryBeside(const std::string& target, std::string& path);

// Removes the files in folder that createOwnedTemporary named (that exact
// form only) for a process that no longer exists, as far as this process can
// see, and that no run holds locked: the leftovers of a killed run. A run in
// another PID namespace still holds its lock. Returns how many were removed.
std::size_t removeStaleTemporaries(const std::string& folder);

// The process id in a file name made by createOwnedTemporary, or 0 when the
// name is not one of those.
long ownerOfTemporaryName(std::string_view fileName);

} // namespace corvane
