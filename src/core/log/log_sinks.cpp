#include "core/log/log_sinks.h"

#include "core/io/append_file.h"

namespace corvane {

std::unique_ptr<LogFileSink> LogFileSink::open(const std::string& programFolder, LogFileMode mode,
                                               bool* notRegular) {
    const AppendFile file =
        openRegularFileForAppend(programFolder + "LogFile.txt", mode == LogFileMode::Rewrite);
    if (notRegular != nullptr)
        *notRegular = file.status == RegularFileStatus::NotRegular;
    if (file.status != RegularFileStatus::Ok)
        return nullptr;
    return std::unique_ptr<LogFileSink>(new LogFileSink(file.handle));
}

LogFileSink::~LogFileSink() {
    closeAppendFile(handle_);
}

void LogFileSink::write(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 4);
    for (char c : line) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    // One write of the whole text; errors are dropped, as the log's write
    // errors always were.
    appendAll(handle_, text);
}

void StreamLogSink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

} // namespace corvane
