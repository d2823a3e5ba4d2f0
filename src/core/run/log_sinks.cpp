/*
 * Writes log lines to the program folder's log file or to an open stdio stream. The file sink
 * turns line ends into CR LF and hands the text to a descriptor it owns and closes; the stream
 * sink passes lines on unchanged and leaves its stream open.
 */
#include "core/run/log_sinks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/io/regular_file.h"

namespace corvane {

namespace {

// One write of the whole text (a retry after a short write or a signal);
// errors are dropped, as the log's write errors always were.
void writeAll(int fd, const char* data, std::size_t size) {
    // If 60 of 100 bytes are taken, the next round offers the remaining 40. An interrupted call
    // has written nothing, so it is repeated with the same data and size.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

std::unique_ptr<LogFileSink> LogFileSink::open(const std::string& programFolder, LogFileMode mode,
                                               bool* notRegular) {
    const AppendFile file =
        openRegularFileForAppend(programFolder + "LogFile.txt", mode == LogFileMode::Rewrite);
    // Set on success as well as on failure, so a caller that gets nullptr can tell a wrong kind of
    // file from one that failed to open.
    if (notRegular != nullptr)
        *notRegular = file.status == RegularFileStatus::NotRegular;
    if (file.status != RegularFileStatus::Ok)
        return nullptr;
    return std::unique_ptr<LogFileSink>(new LogFileSink(file.fd));
}

LogFileSink::~LogFileSink() {
    ::close(fd_);
}

void LogFileSink::write(std::string_view line) {
    std::string text;
    // Four spare bytes cover the CRs of up to four line ends; beyond that the string simply grows.
    text.reserve(line.size() + 4);
    for (char c : line) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    writeAll(fd_, text.data(), text.size());
}

void StreamLogSink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

} // namespace corvane
