#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        noteFailure();
}

bool finishStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0)
        noteFailure();
    if (std::ferror(stdout))
        noteFailure();
    if (firstError == 0)
        return true;
    std::fprintf(stderr, "corvane-cli: Cannot write to standard output: %s\n",
                 std::strerror(firstError));
    return false;
}

} // namespace corvane::cli
