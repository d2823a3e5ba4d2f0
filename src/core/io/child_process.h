#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace corvane {

// The absolute path of program: a name without '/' is looked up on PATH, a
// path is made absolute against the current folder. Empty when no executable
// file is found.
std::string resolveProgram(const std::string& program);

// path made absolute against the current folder (unchanged when it already is).
std::string absolutePath(const std::string& path);

// A child process started from an argument vector (never through a shell), in
// a process group of its own. It dies with the thread that started it (even
// when this program is killed), and whatever it starts in its group is ended
// with it: when it exits, fails, times out or is terminated, the rest of its
// group gets SIGTERM and, after a short grace, SIGKILL.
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
    pid_t pid() const { return pid_; }
    // Exit code, or -1 when it ended by a signal.
    int exitCode() const { return exitCode_; }
    // The signal that ended the child, or 0.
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

    pid_t pid_ = -1;
    bool finished_ = false;
    bool groupEnded_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
    int pidFd_ = -1;
    int errorFd_ = -1;
    std::string errorTail_;
};

// text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);

} // namespace corvane
