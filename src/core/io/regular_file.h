#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/io/file_system.h"
#include "core/io/folder_files.h"

namespace corvane {

// Why a file could not be read as a whole.
enum class FileReadError {
    None,
    NotFound,    // nothing at the path, or a folder on the way is missing
    NotRegular,  // a folder, FIFO, device or socket
    Unreadable,  // the system refused to open or read it
    TooLarge,    // larger than the caller's cap
    OutOfMemory, // no room for its bytes
};

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
// A malloc'd block, so that its owner may shrink it with realloc.
using FileBuffer = std::unique_ptr<char, FreeDeleter>;

struct WholeFile {
    FileReadError error = FileReadError::NotFound;
    FileBuffer data;                   // the bytes and a NUL after them when error is None
    std::size_t size = 0;              // the number of bytes read
    FileKind kind = FileKind::Missing; // what stands at the path (for NotRegular)
    std::uint64_t fileSize = 0;        // the size the system gave (for TooLarge)
    std::string reason;                // the system's words when error is not None
    bool ok() const { return error == FileReadError::None; }
};

// The one reader of whole files. Never blocks: the file is opened
// non-blocking and anything but a regular file is refused before a byte is
// read, so that a FIFO, a folder or /dev/zero at the path cannot hang or
// exhaust the caller. A file larger than maxBytes is refused as TooLarge; a
// file that shrinks while it is read gives what was there.
WholeFile readRegularFile(const std::string& path, std::size_t maxBytes);

enum class RegularFileStatus {
    Ok,
    CannotOpen, // missing, or the system refused to open it
    NotRegular, // a folder, FIFO, device or socket
    ReadFailed,
};

struct RegularFileHead {
    RegularFileStatus status = RegularFileStatus::CannotOpen;
    std::string bytes;  // the first bytes of the file when status is Ok
    std::string reason; // the system's words when status is not Ok
};

// Reads at most maxBytes from the start of a regular file, with the same
// guards as readRegularFile; a longer file gives its first maxBytes.
RegularFileHead readRegularFileHead(const std::string& path, std::size_t maxBytes);

// A regular file open for reading at any offset, with the same guards as
// readRegularFile: for checks that read a file's head and tail.
class RegularFileReader {
  public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // false with error() and reason() when path is not a readable regular file.
    bool open(const std::string& path);
    // open for the file name in a folder held open, a name the folder's
    // listing calls a regular file: no link is followed (a link is refused as
    // NotRegular of kind Unknown, for the caller to look at by path). The
    // size is not known, and what is no longer a regular file is refused by
    // the first read (NotRegular, with its kind).
    bool openIn(const FolderFiles& folder, const char* name);
    FileReadError error() const { return error_; }
    FileKind kind() const { return kind_; }
    std::uint64_t size() const { return size_; }
    // Up to length bytes at offset, fewer only at the end of the file; false
    // with reason() on a read error.
    bool readAt(std::uint64_t offset, std::size_t length, std::string& out);
    // One read of up to size bytes at offset: the count read, 0 at the end,
    // -1 with reason() on an error.
    std::int64_t readSomeAt(std::uint64_t offset, char* data, std::size_t size);
    const std::string& reason() const { return reason_; }

  private:
    std::intptr_t handle_ = -1;
    FileReadError error_ = FileReadError::NotFound;
    FileKind kind_ = FileKind::Missing;
    std::uint64_t size_ = 0;
    std::string reason_;
};

} // namespace corvane
