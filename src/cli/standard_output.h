#pragma once

#include <string_view>

namespace corvane::cli {

// Writes text to standard output. The first failure is remembered and
// reported by finishStandardOutput, so callers can write without checking.
void writeOut(std::string_view text);

// Writes "corvane-cli: MESSAGE" and a line end to standard error. Control
// characters in message (an ESC or a line feed in a path) are shown as
// escapes, as in the activity log, so that no text acts on the terminal.
void writeError(std::string_view message);
// writeError, then the hint to --help.
void writeUsageError(std::string_view message);
// writeUsageError, then the exit code of a usage error (kExitUsage).
int usageError(std::string_view message);
// writeError, then the exit code of a failure (kExitFailure).
int failure(std::string_view message);

// Flushes standard output. true when everything written reached it; false,
// after "corvane-cli: Cannot write to standard output: REASON" on standard
// error, when a write failed (a full disk, a closed pipe, /dev/full).
bool finishStandardOutput();

} // namespace corvane::cli
