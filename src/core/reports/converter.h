#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corvane {

// The HTML-to-PDF converter: the bundled copy programFolder +
// "wkhtmltopdf/wkhtmltopdf" when it is there, else "wkhtmltopdf" on PATH.
// Empty when neither exists.
std::string findConverter(const std::string& programFolder);

// A child process started from an argument vector (never through a shell).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess(); // ends a child that is still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; extraEnv entries ("NAME=value") are added to the
    // environment. Returns 0, or the errno of the failed start.
    int start(const std::string& program, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {});

    // Waits up to timeout for the child to end; true when it has ended.
    bool waitFor(std::chrono::milliseconds timeout);
    // Ends the child (SIGTERM, then SIGKILL) and reaps it.
    void terminate();

    bool running() const { return pid_ > 0 && !finished_; }
    bool finished() const { return finished_; }
    // Exit code, or -1 when it ended by a signal.
    int exitCode() const { return exitCode_; }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    int exitCode_ = -1;
};

} // namespace corvane
