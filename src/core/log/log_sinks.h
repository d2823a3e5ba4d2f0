#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace corvane {

// Where the activity log's lines go. A line is "HH:MM:SS  message", its line
// ends written as "\n"; each sink writes it in its own form.
class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

// How the log file of an earlier run is treated.
enum class LogFileMode {
    Rewrite, // emptied: the window's log describes its latest run
    Append,  // added to, each line at once: a command-line run beside a running window
};

// "LogFile.txt" in the program folder, every "\n" written as CR LF. The file
// is opened for appending in both modes, so that lines another process adds
// meanwhile are never overwritten. Each line is written as it is logged, in
// one write: the log is the record of a run and is needed most when the run
// ended in a crash or a kill, and a few lines a minute cost nothing.
class LogFileSink final : public LogSink {
  public:
    // nullptr when the file cannot be opened (or created), or when it is not
    // a file of Corvane's own (see openOwnFile: a FIFO, a device, a folder, a
    // link, a file with other names, a file of the message store); then
    // refusal (when given) says why, nothing waits on it and nothing is
    // written.
    static std::unique_ptr<LogFileSink> open(const std::string& programFolder, LogFileMode mode,
                                             std::string* refusal = nullptr);
    ~LogFileSink() override;
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    void write(std::string_view line) override;

  private:
    explicit LogFileSink(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_; // a descriptor or a HANDLE
};

// The lines as they are ("\n" line ends) on a stream such as standard error,
// flushed after each line.
class StreamLogSink final : public LogSink {
  public:
    explicit StreamLogSink(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view line) override;

  private:
    std::FILE* stream_;
};

} // namespace corvane
