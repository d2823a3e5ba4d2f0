#pragma once

#include <cstdio>
#include <string>

namespace corvane {

// The activity log "LogFile.txt" in the program folder, rewritten at every
// start. Lines are "HH:MM:SS  message", each "\n" written as CR LF, buffered
// (no flush per line). Safe to call from any thread.

// Opens (emptying) programFolder + "LogFile.txt"; false when it cannot.
bool openActivityLog(const std::string& programFolder);

// Appends one line; the format is cut to its first 980 characters and the
// whole line to 999. Does nothing while the log is not open and no mirror is set.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes and closes the log; nothing can be logged afterwards.
void closeActivityLog();

// Also writes every line (with "\n" line ends) to stream; nullptr stops it.
void setActivityLogMirror(std::FILE* stream);

} // namespace corvane
