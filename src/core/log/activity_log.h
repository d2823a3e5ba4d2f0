#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/log/log_sinks.h"

namespace corvane {

// The activity log "LogFile.txt" in the program folder. Lines are
// "HH:MM:SS  message"; where they go is up to the sinks in its two slots:
// the file, and a mirror (standard error for corvane-cli --verbose). Safe to
// call from any thread.

enum class LogSlot { File, Mirror };

// Puts sink into a slot, closing the one there; nullptr empties the slot.
void setActivityLogSink(LogSlot slot, std::unique_ptr<LogSink> sink);

// Opens programFolder + "LogFile.txt" into the file slot: emptied (the
// window's start) or added to (corvane-cli). false when it cannot.
bool openActivityLog(const std::string& programFolder, LogFileMode mode = LogFileMode::Rewrite);

// Appends one line; the format is cut to its first 980 characters and the
// whole line to 999. Does nothing while both slots are empty.
[[gnu::format(printf, 1, 2)]] void logMessage(const char* format, ...);

// Flushes and closes the log file; nothing more reaches it afterwards.
void closeActivityLog();

// Also writes every line (with "\n" line ends) to stream; nullptr stops it.
void setActivityLogMirror(std::FILE* stream);

} // namespace corvane
