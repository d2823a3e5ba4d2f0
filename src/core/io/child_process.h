#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/file_system.h"

namespace corvane {

// The absolute path of program: a name without a separator is looked up on
// PATH (on Windows also with the endings of PATHEXT), a path is made absolute
// against the current folder. Empty when no executable file is found.
std::string resolveProgram(const std::string& program);

// A child process started from an argument vector (never through a shell),
// ended together with everything it starts. POSIX: a process group of its
// own; it dies with the thread that started it (on Linux even when this
// program is killed), and when it exits, fails, times out or is terminated
// the rest of its group gets SIGTERM and, after a short grace, SIGKILL.
// Windows: a Job Object that ends the whole tree when the child ends or
// this program ends.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess(); // ends the child and its group
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; extraEnv entries ("NAME=value") are added to the
    // environment, replacing a variable of the same name. Its standard output
    // goes to /dev/null; the tail of its error output is kept. Returns 0, or the
    // errno of the failed start.
    int start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {});

    // Waits up to timeout for the child to end; true when it has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    // Ends the child and everything left in its process group (SIGTERM, then
    // SIGKILL after a short grace) and reaps the child.
    void terminate();

    bool running() const { return pid_ > 0 && !finished_; }
    bool finished() const { return finished_; }
    // The child's process id (also its process group id), or -1.
    long pid() const { return pid_; }
    // Exit code, or -1 when it ended by a signal.
    int exitCode() const { return exitCode_; }
    // The signal that ended the child, or 0 (always 0 on Windows).
    int termSignal() const { return termSignal_; }
    // The last few kilobytes of what the child wrote to its error output.
    const std::string& errorOutput() const { return errorTail_; }
    // The last non-empty line of the error output as valid UTF-8 (invalid
    // bytes become U+FFFD), without control characters, at most 300 bytes.
    std::string lastErrorLine() const;

  private:
    bool reap(bool block);
    void drainErrorOutput();
    void closeFds();
    bool groupAlive() const;
    void signalGroup(int signal);

    long pid_ = -1;
    bool finished_ = false;
    bool groupEnded_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
    std::intptr_t process_ = -1;     // a pidfd, or the process HANDLE
    std::intptr_t job_ = -1;         // the Job Object HANDLE (Windows)
    std::intptr_t errorOutput_ = -1; // the read end of the error pipe
    std::string errorTail_;
};

} // namespace corvane
