#pragma once

#include <cstddef>
#include <string>

namespace corvane {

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

// Reads at most maxBytes from the start of a regular file. Never blocks: the
// file is opened non-blocking and anything but a regular file is refused
// before a byte is read, so a FIFO, a folder or /dev/zero at the path cannot
// hang or exhaust the caller.
RegularFileHead readRegularFileHead(const std::string& path, std::size_t maxBytes);

struct AppendFile {
    int fd = -1; // open for appending when status is Ok
    RegularFileStatus status = RegularFileStatus::CannotOpen;
    std::string reason; // the system's words when status is not Ok
};

// Opens a regular file for appending, creating it when it is missing and
// emptying it when empty is set. Never blocks: the file is opened
// non-blocking, and a FIFO, device or folder at the path is refused
// (NotRegular) before it is emptied or written.
AppendFile openRegularFileForAppend(const std::string& path, bool empty);

} // namespace corvane
