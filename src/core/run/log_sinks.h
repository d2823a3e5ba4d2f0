#pragma once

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
// meanwhile are never overwritten, and every write holds whole lines only.
// Rewrite keeps lines in memory (no disk write per line) until 64 KiB have
// gathered or the sink is closed; Append writes each line as it comes.
class LogFileSink final : public LogSink {
  public:
    // nullptr when the file cannot be opened (or created).
    static std::unique_ptr<LogFileSink> open(const std::string& programFolder, LogFileMode mode);
    ~LogFileSink() override; // writes what is kept and closes the file
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

    void write(std::string_view line) override;
    void flush();

  private:
    LogFileSink(int fd, LogFileMode mode);
    int fd_;
    LogFileMode mode_;
    std::string pending_; // whole lines, CR LF already in place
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
