#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Files of Corvane's own that it writes in place (the activity log, and any
// later one such as a journal). Such a file is only ever written when it is
// proven to be ours: a regular file with no other name, reached without a
// link at its own name, and none of the protected places (protected_places.h).
// A link planted at its name, a hard link to another file, or a program
// folder that reaches into the message store is refused before anything is
// created, emptied or written.

enum class OwnFileStatus {
    Ok,
    CannotOpen, // missing folder, or the system refused to open it
    NotRegular, // a folder, FIFO, device or socket stands at its name
    NotOwn,     // a link, a file with other names, or a place of the message store
};

enum class OwnFileMode {
    Append, // added to: lines another process adds meanwhile are kept
    Empty,  // emptied first, then added to
};

struct OwnFile {
    std::intptr_t handle = -1; // a descriptor or a HANDLE, open for appending when status is Ok
    OwnFileStatus status = OwnFileStatus::CannotOpen;
    std::string reason; // the system's words, or why the file is not ours, when status is not Ok
};

// Opens (creating it when missing, mode 0666 less the umask) a file of our own
// for appending, with the guards above. Never blocks: a FIFO at the path is
// refused without waiting for a reader.
OwnFile openOwnFile(const std::string& path, OwnFileMode mode);
// Writes all of bytes, retrying after a short write or a signal; false on an error.
bool appendAll(std::intptr_t handle, std::string_view bytes);
void closeOwnFile(std::intptr_t handle);

} // namespace corvane
