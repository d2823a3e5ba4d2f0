/*
 * Reads regular files whole into a malloc'd block, from the start into a string, or piece by piece
 * at chosen offsets through RegularFileReader. Opening and reading go through the system
 * primitives, whose error and reason are handed on to the caller. The two free functions close
 * their handle before returning, while the reader holds its own until the next open or its
 * destruction.
 */
#include "core/io/regular_file.h"

#include <new>
#include <utility>

#include "core/io/system_file.h"

namespace corvane {

namespace {

// Reads until size bytes are in data or the file ends; the count read, or -1.
std::int64_t readInto(std::intptr_t handle, char* data, std::size_t size, std::string& reason) {
    // One readSome may give fewer bytes than asked for, so reading goes on until the block is full
    // or the file ends.
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = system::readSome(handle, data + got, size - got, reason);
        if (n < 0)
            return -1;
        if (n == 0)
            break; // the file shrank while it was read: keep what is there
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

} // namespace

WholeFile readRegularFile(const std::string& path, std::size_t maxBytes) {
    WholeFile result;
    system::OpenedFile file = system::openRegularFile(path);
    result.kind = file.kind;
    result.fileSize = file.size;
    if (file.error != FileReadError::None) {
        result.error = file.error;
        result.reason = std::move(file.reason);
        return result;
    }
    // Checked before the allocation, so the size a file reports cannot make this allocate more
    // than maxBytes and the NUL. It also means that the size fits in size_t below.
    if (file.size > maxBytes) {
        result.error = FileReadError::TooLarge;
        result.reason = "too large";
    } else {
        const auto size = static_cast<std::size_t>(file.size);
        // The extra byte holds the NUL and keeps the request above zero for an empty file, where
        // malloc(0) could return null and look like a lack of memory.
        FileBuffer buffer(static_cast<char*>(std::malloc(size + 1)));
        if (buffer == nullptr) {
            result.error = FileReadError::OutOfMemory;
            result.reason = "not enough memory";
        } else if (const std::int64_t got =
                       readInto(file.handle, buffer.get(), size, result.reason);
                   got < 0) {
            result.error = FileReadError::Unreadable;
        } else {
            result.size = static_cast<std::size_t>(got);
            buffer.get()[result.size] = '\0';
            result.data = std::move(buffer);
            result.error = FileReadError::None;
        }
    }
    system::closeFile(file.handle);
    return result;
}

RegularFileHead readRegularFileHead(const std::string& path, std::size_t maxBytes) {
    RegularFileHead head;
    system::OpenedFile file = system::openRegularFile(path);
    if (file.error == FileReadError::NotRegular) {
        head.status = RegularFileStatus::NotRegular;
        head.reason = "not a regular file";
        return head;
    }
    if (file.error != FileReadError::None) {
        head.status = RegularFileStatus::CannotOpen;
        head.reason = std::move(file.reason);
        return head;
    }
    // The smaller of the two sizes: a 10-byte file with maxBytes 4 gives 4 bytes, a 3-byte file
    // gives 3.
    head.bytes.resize(file.size < maxBytes ? static_cast<std::size_t>(file.size) : maxBytes);
    const std::int64_t got =
        readInto(file.handle, head.bytes.data(), head.bytes.size(), head.reason);
    if (got < 0) {
        head.status = RegularFileStatus::ReadFailed;
        head.bytes.clear();
    } else {
        head.status = RegularFileStatus::Ok;
        head.bytes.resize(static_cast<std::size_t>(got));
    }
    system::closeFile(file.handle);
    return head;
}

RegularFileReader::~RegularFileReader() {
    system::closeFile(handle_);
}

bool RegularFileReader::open(const std::string& path) {
    // The old handle must be closed before handle_ is overwritten, so one reader can open several
    // files in turn.
    system::closeFile(handle_);
    system::OpenedFile file = system::openRegularFile(path);
    handle_ = file.handle;
    error_ = file.error;
    kind_ = file.kind;
    size_ = file.size;
    reason_ = std::move(file.reason);
    return error_ == FileReadError::None;
}

bool RegularFileReader::openIn(const FolderFiles& folder, const char* name) {
    system::closeFile(handle_);
    system::OpenedFile file = system::openRegularFileIn(folder, name);
    handle_ = file.handle;
    error_ = file.error;
    kind_ = file.kind;
    size_ = file.size;
    reason_ = std::move(file.reason);
    return error_ == FileReadError::None;
}

std::int64_t RegularFileReader::readSomeAt(std::uint64_t offset, char* data, std::size_t size) {
    // Regular serves as the mark for "not refused". Only a changed kind turns a failed read into
    // NotRegular; after a plain read error, error_ and kind_ keep their values.
    FileKind refused = FileKind::Regular;
    const std::int64_t n = system::readSomeAt(handle_, offset, data, size, reason_, &refused);
    if (n < 0 && refused != FileKind::Regular) {
        error_ = FileReadError::NotRegular;
        kind_ = refused;
    }
    return n;
}

bool RegularFileReader::readAt(std::uint64_t offset, std::size_t length, std::string& out) {
    out.resize(length);
    std::size_t got = 0;
    while (got < length) {
        const std::int64_t n =
            system::readSomeAt(handle_, offset + got, out.data() + got, length - got, reason_);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Cut to what was really read: 100 bytes asked for at offset 950 of a 1000-byte file leave 50.
    out.resize(got);
    return true;
}

} // namespace corvane
