#pragma once

#include <cstddef>
#include <cstdint>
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

    std::string path_;
    std::string targetPath_; // path_ with its symbolic links followed
    std::string tempPath_;
    std::intptr_t fd_ = -1; // a descriptor or a HANDLE
    bool inPlace_ = false;
    bool failed_ = false;
    std::string error_;
};

// Creates a new, empty file for this process's temporary use, named
// "<folder>/.<name>.corvane-<pid>-XXXXXX.tmp" (mode 0600), after removing
// the leftovers of ended processes from folder (see removeStaleTemporaries).
// folder "" is the current folder. Returns the open descriptor (close-on-exec)
// and sets path, or returns -1 with errno set.
int createOwnedTemporary(const std::string& folder, std::string_view name, std::string& path);

// createOwnedTemporary in the folder of target, named after it: the file that
// a rename() then puts in target's place in one step.
int createOwnedTemporaryBeside(const std::string& target, std::string& path);

// An empty temporary file of ours beside target (see createOwnedTemporary),
// closed again: for a maker that writes it by name. false with reason (the
// system's words) when it cannot be made.
bool createEmptyTemporaryBeside(const std::string& target, std::string& path, std::string& reason);

// A temporary file of ours in folder holding bytes, closed. false (and no
// file left) when it cannot be made or written.
bool writeOwnedTemporary(const std::string& folder, std::string_view name, std::string_view bytes,
                         std::string& path);

// Puts the finished temporary file in target's place in one step, durably. A
// replaced file's permission bits are kept; a new one is readable by others
// as any document. false with reason (the system's words) when it cannot be.
bool replaceWithTemporary(const std::string& temporary, const std::string& target,
                          std::string& reason);

// The file a path finally names, its symbolic links followed (a dangling
// link to the file it would create); the path itself when it names no link or
// the links cannot be followed.
std::string followLinksOf(const std::string& path);

// Removes the files in folder that createOwnedTemporary named for a process
// that no longer exists (a run that was killed before it could clean up).
// Returns how many were removed.
std::size_t removeStaleTemporaries(const std::string& folder);

// The process id in a file name made by createOwnedTemporary, or 0 when the
// name is not one of those.
long ownerOfTemporaryName(std::string_view fileName);

} // namespace corvane
