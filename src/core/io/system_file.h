#pragma once

// The reading primitives each system implementation provides (posix/,
// windows/) for the portable readers in regular_file.cpp. Not for use
// outside core/io.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/io/folder_files.h"
#include "core/io/regular_file.h"

namespace corvane::system {

struct OpenedFile {
    std::intptr_t handle = -1; // a descriptor or a HANDLE; -1 when not open
    FileReadError error = FileReadError::NotFound;
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;
    std::string reason;
};

// Opens a regular file for reading without blocking; anything else is
// refused (error NotRegular with its kind) and not left open.
OpenedFile openRegularFile(const std::string& path);
// Opens the file name in a folder held open, for a name the folder's listing
// calls a regular file: without following a link (refused as NotRegular of
// kind Unknown), without blocking and without read-ahead advice. Where the
// folder is held open the file is not looked at again (its size is not
// known): the first read refuses a folder or a stream, see readSomeAt. By
// path, as openRegularFile, where the folder is not held open.
OpenedFile openRegularFileIn(const FolderFiles& folder, const char* name);
// Reads up to size bytes; the count read, 0 at the end, -1 with reason on an error.
std::int64_t readSome(std::intptr_t handle, char* data, std::size_t size, std::string& reason);
// Reads up to size bytes at offset, without moving a shared position; as
// readSome. A handle that is no regular file (a folder, a FIFO, a terminal)
// gives -1 and, where refused is given, its kind there.
std::int64_t readSomeAt(std::intptr_t handle, std::uint64_t offset, char* data, std::size_t size,
                        std::string& reason, FileKind* refused = nullptr);
void closeFile(std::intptr_t handle);

} // namespace corvane::system
