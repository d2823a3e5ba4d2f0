/*
 * Gathers output failures of the program in one place. writeOut records only the first errno in
 * firstError and carries on; finishStandardOutput, called after the last write, turns it into one
 * message and a result for the exit code.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli_commands.h"
#include "core/text/visible_text.h"

namespace corvane::cli {

namespace {

int firstError = 0; // errno of the first failed write, 0 while all went well

void noteFailure() {
    if (firstError == 0)
        firstError = errno != 0 ? errno : EIO;
}

} // namespace

void writeOut(std::string_view text) {
    if (text.empty())
        return;
    // Cleared first so that an errno left by an earlier call is not taken for this write's reason;
    // if it stays 0, noteFailure records EIO.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        noteFailure();
}

void writeError(std::string_view message) {
    const std::string shown = "corvane-cli: " + visibleText(message) + "\n";
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
}

void writeUsageError(std::string_view message) {
    writeError(message);
    std::fputs("Try 'corvane-cli --help' for more information.\n", stderr);
}

int usageError(std::string_view message) {
    writeUsageError(message);
    return kExitUsage;
}

int failure(std::string_view message) {
    writeError(message);
    return kExitFailure;
}

bool finishStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteFailure();
    // The stream's error flag outlasts the failing call, so this also catches an error that the
    // flush did not return.
    if (std::ferror(stdout))
        noteFailure();
    if (firstError == 0)
        return true;
    writeError(std::string("Cannot write to standard output: ") + std::strerror(firstError));
    return false;
}

} // namespace corvane::cli
