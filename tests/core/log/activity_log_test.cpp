/*
 * Checks byte for byte what logMessage leaves in LogFile.txt under a fixed clock. The fixture
 * opens the log in a temporary folder before the test body runs; a test then logs, and content()
 * closes the log and reads the file back. The open log and its mirror are reached through free
 * functions, not held by the fixture, so TearDown has to reset them between tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/log/activity_log.h"
#include "report_fixtures.h"
#include "version.h"

namespace corvane {
namespace {

using testing::FixedClock;
using testing::readFile;
using testing::TempFolder;
using testing::utcTime;

// 09:05:03 in New York (EST) on a winter day; the tests run with that TZ.
class ActivityLogTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(openActivityLog(folder.folder())); }
    // Often runs after content() has already closed the log, so a second close must stay harmless.
    void TearDown() override {
        closeActivityLog();
        setActivityLogMirror(nullptr);
    }
    // Closes before reading, so messages logged after this call are not in the file; call it once
    // the test has logged everything.
    std::string content() {
        closeActivityLog();
        return readFile(folder.file("LogFile.txt"));
    }

    // 14:05:03 UTC less the five hours of EST gives the expected 09:05:03.
    FixedClock clock{utcTime(2024, 1, 15, 14, 5, 3)};
    TempFolder folder;
};

TEST_F(ActivityLogTest, LinesCarryTheTimeAndEndInCrLf) {
    logMessage("Program started.  Version = %s\n", kVersionText);
    logMessage("Call sign = %s\n", "");
    logMessage("%d entries loaded into message list.\n", 12);
    // One entry is one line: a line feed inside it (a path's) never starts
    // another, so that no text can forge a line of the record.
    logMessage("two\nlines\n");
    logMessage("Successfully created %s\n", "a\n21:40:00  Successfully created forged.csv");
    EXPECT_EQ(content(), "09:05:03  Program started.  Version = " + std::string(kVersionText) +
                             "\r\n"
                             "09:05:03  Call sign = \r\n"
                             "09:05:03  12 entries loaded into message list.\r\n"
                             "09:05:03  two\\nlines\r\n"
                             "09:05:03  Successfully created a\\n21:40:00  Successfully created "
                             "forged.csv\r\n");
}

TEST_F(ActivityLogTest, ControlCharactersOfTextsAreShownEscaped) {
    // The literal is split after \x9b because a hex escape would take the following 2 as another
    // digit. C2 9B is UTF-8 for the control character U+009B and is escaped, while C3 A9, a
    // printable letter, passes unchanged.
    logMessage("Skipped %s: %s\n", "a\x1b[31mb\rc\x7f",
               "\xc2\x9b"
               "2J caf\xc3\xa9");
    EXPECT_EQ(content(), "09:05:03  Skipped a\\x1b[31mb\\rc\\x7f: \\u009b2J caf\xc3\xa9\r\n");
}

TEST_F(ActivityLogTest, OpeningAgainEmptiesTheLog) {
    logMessage("first run\n");
    closeActivityLog();
    ASSERT_TRUE(openActivityLog(folder.folder()));
    logMessage("second run\n");
    EXPECT_EQ(content(), "09:05:03  second run\r\n");
}

TEST_F(ActivityLogTest, FormatAndLineAreCut) {
    // The format is used up to its 980th character: its line end is lost.
    // A long expansion is cut at 999 characters and keeps its line end.
    logMessage("%s\n", std::string(1200, 'a').c_str());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    logMessage((std::string(1200, 'f') + "\n").c_str());
#pragma GCC diagnostic pop
    // A cut that would split a conversion drops the conversion.
    logMessage((std::string(979, 'g') + "%d\n").c_str(), 7);
    std::string text = content();
    // The 999 characters count the time and the line feed: 10 + 988 + 1.
    std::string aLine = "09:05:03  " + std::string(988, 'a') + "\r\n";
    std::string fLine = "09:05:03  " + std::string(980, 'f');
    std::string gLine = "09:05:03  " + std::string(979, 'g');
    // The f and g entries both lost their line feed with the cut, so they stand in the file with
    // nothing between them.
    EXPECT_EQ(text, aLine + fLine + gLine);
}

TEST_F(ActivityLogTest, MirrorGetsPlainLineEnds) {
    std::FILE* mirror = std::tmpfile();
    ASSERT_NE(mirror, nullptr);
    setActivityLogMirror(mirror);
    logMessage("Creating html file %s\n", "/x/y.html");
    setActivityLogMirror(nullptr);
    // A stream open for update needs a reposition between writing and reading; this also moves
    // back to the first byte.
    std::rewind(mirror);
    char buffer[128] = {};
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, mirror);
    std::fclose(mirror);
    EXPECT_EQ(std::string(buffer, n), "09:05:03  Creating html file /x/y.html\n");
    EXPECT_EQ(content(), "09:05:03  Creating html file /x/y.html\r\n");
}

TEST_F(ActivityLogTest, LinesFromSeveralThreadsStayWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i)
                logMessage("thread %d line %d of the worker\n", t, i);
        });
    // Every worker must be done before content() closes the log, or late lines would be dropped
    // from the count.
    for (auto& thread : threads)
        thread.join();
    std::string text = content();
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        // Stops the test here, since npos + 2 wraps to 1 and the loop would never end.
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(pos, end - pos);
        EXPECT_EQ(line.rfind("09:05:03  thread ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(" of the worker")) << line;
        pos = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 2000u);
}

TEST(ActivityLog, UnwritableFolderDisablesLogging) {
    TempFolder folder;
    // The folder does not exist and must not be created; logging and closing after the failed open
    // must simply do nothing.
    EXPECT_FALSE(openActivityLog(folder.file("missing/")));
    logMessage("dropped %s\n", "quietly");
    closeActivityLog();
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing/LogFile.txt")));
}

} // namespace
} // namespace corvane
