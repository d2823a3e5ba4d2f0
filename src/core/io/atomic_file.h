#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// Replaces a file as a whole: writes go to a temporary file in the same folder,
// commit() flushes, syncs and renames it over the target. Until commit()
// succeeds the old file is untouched; a discarded or failed writer removes its
// temporary file. Every failure keeps a reason a user can act on.
//
// The target's folder is opened once: the temporary file is created, checked
// and renamed relative to that open folder, so that a folder swapped for a
// link meanwhile cannot redirect the write, and no temporary file is ever
// made in a protected place (protected_places.h). A target that is or would
// be one of those places is refused before anything is written.
//
// A report (FileRole::Report): a symbolic link is followed and its final
// target replaced (the link stays a link). A target that is not a regular
// file (a FIFO, a character device) is written in place, without a temporary
// file, and its write and close errors are reported. A file of Corvane's own
// (FileRole::Own: the settings, the HTML handed to a converter) is only
// replaced when it is a regular file with no other name and no link at its
// name; anything else is refused.
//
// A replaced file keeps its permission bits and, where the system permits,
// its owner and group. A read-only target is refused and left as it is.
enum class FileRole { Report, Own };

class AtomicFile {
  public:
    explicit AtomicFile(std::string path, FileRole role = FileRole::Report);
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

    bool checkBeforeReplacing();

    std::string path_;
    FileRole role_;
    std::string targetPath_; // path_ with its symbolic links followed (a report's)
    std::string tempPath_;
    std::string targetName_; // the target's and the temporary's names in folder_
    std::string tempName_;
    std::intptr_t folder_ = -1; // the target's folder, opened once (a descriptor or a HANDLE)
    std::intptr_t fd_ = -1;     // a descriptor or a HANDLE
    std::intptr_t lockFd_ = -1; // POSIX: holds the temporary's lock between close and rename
    bool inPlace_ = false;
    bool failed_ = false;
    std::string error_;
};

// Creates a new, empty file for this process's temporary use, named
// "<folder>/.<name>.corvane-<pid>-XXXXXX.tmp" (XXXXXX: six random upper-case
// hexadecimal digits; mode 0600), after removing the leftovers of ended runs
// from folder (see removeStaleTemporaries). folder "" is the current folder.
// Returns the open descriptor (close-on-exec), which holds the file as owned
// (see TemporaryHold; POSIX: an advisory lock, flock): keep it, or a
// duplicate, open for as long as the file is in use. Sets path; or returns -1
// with errno set.
int createOwnedTemporary(const std::string& folder, std::string_view name, std::string& path);

// createOwnedTemporary in the folder of target, named after it: the file that
// a rename() then puts in target's place in one step.
int createOwnedTemporaryBeside(const std::string& target, std::string& path);

// The mark that a temporary file of ours is in use, for as long as it is
// held: no other run's cleanup removes a held file, even a run whose process
// this one cannot see (another PID namespace, another machine on a shared
// folder). POSIX: an open descriptor with an advisory lock (flock); Windows:
// an open handle, which keeps the cleanup from opening the file alone.
//
// A hold made beside a target also keeps the folder it was made in open, and
// replaceWithTemporary renames within that folder, however its path changes.
class TemporaryHold {
  public:
    TemporaryHold() = default;
    explicit TemporaryHold(std::intptr_t handle, std::intptr_t folder = -1, std::string name = {})
        : handle_(handle), folder_(folder), name_(std::move(name)) {}
    ~TemporaryHold() { release(); }
    TemporaryHold(TemporaryHold&& other) noexcept
        : handle_(other.handle_), folder_(other.folder_), name_(std::move(other.name_)) {
        other.handle_ = -1;
        other.folder_ = -1;
    }
    TemporaryHold& operator=(TemporaryHold&& other) noexcept;
    TemporaryHold(const TemporaryHold&) = delete;
    TemporaryHold& operator=(const TemporaryHold&) = delete;

    bool held() const { return handle_ != -1; }
    void release();

    std::intptr_t handle() const { return handle_; }
    std::intptr_t folder() const { return folder_; }  // -1 when not made beside a target
    const std::string& name() const { return name_; } // the temporary's name in folder()

  private:
    std::intptr_t handle_ = -1;
    std::intptr_t folder_ = -1;
    std::string name_;
};

// An empty temporary file of ours beside target (see createOwnedTemporary),
// held by hold: for a maker that writes it by name. path reaches the file
// through the folder as it was opened (where the system allows), not through
// whatever the folder's path names later. false with reason (the system's
// words, or why the place is protected) when it cannot be made.
bool createEmptyTemporaryBeside(const std::string& target, std::string& path, TemporaryHold& hold,
                                std::string& reason);

// Writes the temporary file that createEmptyTemporaryBeside made and hold
// holds, from its start, for a maker that gives the bytes itself rather than
// writing the file by name; finish() makes them durable and closes the file,
// which stays held for replaceWithTemporary. Its messages name the file as
// shown (the report the temporary becomes: its own name means nothing to a
// reader), not by path.
class TemporaryWriter {
  public:
    TemporaryWriter(const TemporaryHold& hold, std::string path, std::string shown);
    ~TemporaryWriter();
    TemporaryWriter(const TemporaryWriter&) = delete;
    TemporaryWriter& operator=(const TemporaryWriter&) = delete;

    bool write(std::string_view bytes);
    bool finish();
    const std::string& errorString() const { return error_; } // "shown: reason"

  private:
    bool open();
    bool fail(const char* what);
    void close();

    const TemporaryHold& hold_;
    std::string path_;
    std::string shown_;
    std::intptr_t handle_ = -1; // a descriptor or a HANDLE
    bool failed_ = false;
    std::string error_;
};

// A temporary file of ours in folder holding bytes, held by hold. false (and
// no file left) when it cannot be made or written.
bool writeOwnedTemporary(const std::string& folder, std::string_view name, std::string_view bytes,
                         std::string& path, TemporaryHold& hold);

// Puts the finished temporary file in target's place in one step, durably,
// and then releases hold: within the folder hold was made in, after checking
// that the temporary is still the held file and the target no protected
// place. A replaced file's permission bits are kept; a new one is readable by
// others as any document. false with reason (the system's words) when it
// cannot be.
bool replaceWithTemporary(const std::string& temporary, const std::string& target,
                          TemporaryHold& hold, std::string& reason);

// The file a path finally names, its symbolic links followed (a dangling
// link to the file it would create); the path itself when it names no link or
// the links cannot be followed.
std::string followLinksOf(const std::string& path);

// Removes the files in folder that createOwnedTemporary named (that exact
// form only) for a process that no longer exists, as far as this process can
// see, and that no run holds: the leftovers of a killed run. A run in another
// PID namespace still holds its temporaries. Returns how many were removed.
std::size_t removeStaleTemporaries(const std::string& folder);

// The process id in a file name made by createOwnedTemporary, or 0 when the
// name is not one of those.
long ownerOfTemporaryName(std::string_view fileName);

} // namespace corvane
