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

} // namespace corvane
