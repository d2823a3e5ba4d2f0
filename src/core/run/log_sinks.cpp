#include "core/run/log_sinks.h"

#include "core/io/append_file.h"

namespace corvane {

namespace {

constexpr std::size_t kPendingLimit = 64 * 1024;

} // namespace

std::unique_ptr<LogFileSink> LogFileSink::open(const std::string& programFolder, LogFileMode mode) {
    const int fd = openForAppending(programFolder + "LogFile.txt", mode == LogFileMode::Rewrite);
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
    closeAppendFile(fd_);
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
        appendAll(fd_, pending_); // errors are dropped, as the log's always were
    pending_.clear();
}

void StreamLogSink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

} // namespace corvane
