/*
 * Writes finished log lines either to a log file opened through openOwnFile, where each line feed
 * becomes CR LF, or unchanged to a C stream that is flushed at once.
 */
#include "core/log/log_sinks.h"

#include "core/io/own_file.h"
#include "core/io/program_folder_files.h"

namespace corvane {

std::unique_ptr<LogFileSink> LogFileSink::open(const std::string& programFolder, LogFileMode mode,
                                               std::string* refusal) {
    const OwnFile file =
        openOwnFile(ProgramFolder{programFolder}.logFile(),
                    mode == LogFileMode::Rewrite ? OwnFileMode::Empty : OwnFileMode::Append);
    // Only these two outcomes pass their reason on; any other failure leaves refusal empty, which
    // openActivityLog takes as its cue to stay silent.
    if (refusal != nullptr)
        *refusal = file.status == OwnFileStatus::NotRegular || file.status == OwnFileStatus::NotOwn
                       ? file.reason
                       : std::string();
    if (file.status != OwnFileStatus::Ok)
        return nullptr;
    return std::unique_ptr<LogFileSink>(new LogFileSink(file.handle));
}

LogFileSink::~LogFileSink() {
    closeOwnFile(handle_);
}

void LogFileSink::write(std::string_view line) {
    std::string text;
    // Four spare bytes hold the CRs of up to four line feeds; with more, text simply grows.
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
