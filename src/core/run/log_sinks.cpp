#include "core/run/log_sinks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

namespace {

constexpr std::size_t kPendingLimit = 64 * 1024;

// One write of the whole text (a retry after a short write or a signal);
// errors are dropped, as the log's write errors always were.
void writeAll(int fd, const char* data, std::size_t size) {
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

std::unique_ptr<LogFileSink> LogFileSink::open(const std::string& programFolder, LogFileMode mode) {
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (mode == LogFileMode::Rewrite)
        flags |= O_TRUNC;
    const int fd = ::open((programFolder + "LogFile.txt").c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<LogFileSink>(new LogFileSink(fd, mode));
}

LogFileSink::LogFileSink(int fd, LogFileMode mode) : fd_(fd), mode_(mode) {
    if (mode_ == LogFileMode::Rewrite)
        pending_.reserve(kPendingLimit);
}

LogFileSink::~LogFileSink() {
    flush();
    ::close(fd_);
}

void LogFileSink::write(std::string_view line) {
    // Only whole lines reach the file: what is kept goes out before a line
    // that would not fit.
    if (pending_.size() + 2 * line.size() > kPendingLimit)
        flush();
    for (char c : line) {
        if (c == '\n')
            pending_ += '\r';
        pending_ += c;
    }
    if (mode_ == LogFileMode::Append)
        flush();
}

void LogFileSink::flush() {
    if (!pending_.empty())
        writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
}

void StreamLogSink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

} // namespace corvane
