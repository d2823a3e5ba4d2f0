#pragma once

#include <string_view>

namespace corvane::cli {

// Writes text to standard output. The first failure is remembered and
// reported by finishStandardOutput, so callers can write without checking.
void writeOut(std::string_view text);

// Flushes standard output. true when everything written reached it; false,
// after "corvane-cli: Cannot write to standard output: REASON" on standard
// error, when a write failed (a full disk, a closed pipe, /dev/full).
bool finishStandardOutput();

} // namespace corvane::cli
