#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace corvane {

// The program's arguments as UTF-8 (on Windows from the wide command line,
// whatever the code page), argv[0] included.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Sets up standard output and error for a command-line program: bytes go out
// as written (on Windows no LF to CR LF translation, so that a report piped
// to a file is the same as on Linux), and a write past the file-size limit
// fails with an error instead of ending the program (POSIX).
void prepareStandardStreams();

// While it lives, Ctrl-C, a termination request or a hang-up (the terminal
// closed) sets flag() instead of ending the program, so that a running
// report can stop its converter and clean up. A signal ignored from the start
// stays ignored (`nohup` and a shell's background jobs rely on that).
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static std::atomic<bool>& flag();
};

} // namespace corvane
