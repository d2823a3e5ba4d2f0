#pragma once

#include <cstdio>
#include <string>

namespace corvane::testing {

// What a shell command writes to standard output (the poppler tools read the
// PDFs as a user's viewer would); empty when it cannot be started.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        while (std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
            out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

} // namespace corvane::testing
