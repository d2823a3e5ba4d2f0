#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/io/regular_file.h"

namespace corvane {

// A file that lines are added to (the activity log).
struct AppendFile {
    std::intptr_t handle = -1; // a descriptor or a HANDLE, open for appending when status is Ok
    RegularFileStatus status = RegularFileStatus::CannotOpen;
    std::string reason; // the system's words when status is not Ok
};

// Opens a regular file for appending, creating it when it is missing (mode
// 0666 less the umask) and emptying it when empty is set. Never blocks: the
// file is opened non-blocking, and a FIFO, device or folder at the path is
// refused (NotRegular) before it is emptied or written.
AppendFile openRegularFileForAppend(const std::string& path, bool empty);
// Writes all of bytes, retrying after a short write or a signal; false on an error.
bool appendAll(std::intptr_t handle, std::string_view bytes);
void closeAppendFile(std::intptr_t handle);

} // namespace corvane
