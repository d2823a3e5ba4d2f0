#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

#include "core/log/activity_log.h"
#include "core/log/log_sinks.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Another process adding a line to the same log, as corvane-cli does.
void appendFromElsewhere(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    ASSERT_TRUE(out.is_open());
    out << line << std::flush;
    ASSERT_TRUE(out.good());
}

TEST(LogFileSink, RewriteEmptiesAppendKeeps) {
    TempFolder folder;
    const std::string path = folder.file("LogFile.txt");
    writeFile(path, "old run\r\n");
    {
        auto sink = LogFileSink::open(folder.folder(), LogFileMode::Append);
        ASSERT_NE(sink, nullptr);
        sink->write("12:00:00  added\n");
        // Written at once: a run killed now keeps its lines.
        EXPECT_EQ(readFile(path), "old run\r\n12:00:00  added\r\n");
    }
    {
        auto sink = LogFileSink::open(folder.folder(), LogFileMode::Rewrite);
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(readFile(path), "");
        sink->write("12:00:01  new run\n");
        // The window's log too is written line by line: a crash or a kill
        // keeps every line logged so far.
        EXPECT_EQ(readFile(path), "12:00:01  new run\r\n");
    }
    EXPECT_EQ(readFile(path), "12:00:01  new run\r\n");
    EXPECT_EQ(LogFileSink::open(folder.file("missing/"), LogFileMode::Append), nullptr);
}

// A window and corvane-cli add their lines to the same file: no line of
// either is lost or torn, and each keeps its order.
TEST(LogFileSink, AWindowAndACommandLineRunLoseNothing) {
    TempFolder folder;
    const std::string path = folder.file("LogFile.txt");
    auto window = LogFileSink::open(folder.folder(), LogFileMode::Rewrite);
    ASSERT_NE(window, nullptr);
    std::string expectedWindow;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = "12:00:00  window line " + std::to_string(i) + " of the run\n";
        window->write(line);
        expectedWindow += line.substr(0, line.size() - 1) + "\r\n";
        if (i % 500 == 0)
            appendFromElsewhere(path, "12:00:00  command-line line " + std::to_string(i) + "\r\n");
    }
    window.reset();
    const std::string text = readFile(path);
    std::string windowLines;
    int others = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end + 2 - pos);
        if (line.find("command-line line") != std::string::npos)
            ++others;
        else
            windowLines += line;
        pos = end + 2;
    }
    EXPECT_EQ(others, 6);
    EXPECT_EQ(windowLines, expectedWindow);
}

// A FIFO, a device or a folder named LogFile.txt is no log: opening it neither
// waits for a reader nor writes into it, and logging is off for the run.
TEST(ActivityLog, ALogThatIsNoFileIsRefusedAtOnce) {
    std::string refusal;
#ifndef _WIN32
    TempFolder folder;
    const std::string path = folder.file("LogFile.txt");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    for (LogFileMode mode : {LogFileMode::Rewrite, LogFileMode::Append}) {
        refusal.clear();
        EXPECT_EQ(LogFileSink::open(folder.folder(), mode, &refusal), nullptr);
        EXPECT_EQ(refusal, "not a regular file");
    }
    // With a reader on the FIFO the open itself would succeed.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    refusal.clear();
    EXPECT_EQ(LogFileSink::open(folder.folder(), LogFileMode::Rewrite, &refusal), nullptr);
    EXPECT_EQ(refusal, "not a regular file");
    EXPECT_FALSE(openActivityLog(folder.folder(), LogFileMode::Rewrite));
    logMessage("nothing reaches the FIFO\n");
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0); // no writer, nothing written
    ::close(reader);
#endif

    TempFolder other;
    std::filesystem::create_directory(other.file("LogFile.txt"));
    refusal.clear();
    EXPECT_EQ(LogFileSink::open(other.folder(), LogFileMode::Append, &refusal), nullptr);
    EXPECT_EQ(refusal, "not a regular file");
    // A folder that cannot hold the file is not such a case: nothing is said.
    EXPECT_EQ(LogFileSink::open(other.file("missing/"), LogFileMode::Append, &refusal), nullptr);
    EXPECT_EQ(refusal, "");
}

TEST(ActivityLog, CommandLineRunsAddToTheLog) {
    TempFolder folder;
    writeFile(folder.file("LogFile.txt"), "earlier\r\n");
    ASSERT_TRUE(openActivityLog(folder.folder(), LogFileMode::Append));
    logMessage("Program started.  Version = %s\n", "1.9.0");
    closeActivityLog();
    const std::string text = readFile(folder.file("LogFile.txt"));
    EXPECT_EQ(text.rfind("earlier\r\n", 0), 0u);
    EXPECT_TRUE(text.ends_with("  Program started.  Version = 1.9.0\r\n")) << text;
}

} // namespace
} // namespace corvane
