/*
 * Checks what a run leaves in the activity log while a message store is loaded, and when the
 * program has to ask for its first-run settings. A RunLog covers one run: it lives in an inner
 * block, loadSortedStore() adds its notes while it is open, and the file is read only after the
 * block has ended, when the closing line is written too.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/log/activity_log.h"
#include "core/run/run_service.h"
#include "core/store/store_reader.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

TEST(RunService, LogsTheRunTheStoreReadAndItsNotes) {
    TempFolder folder;
    std::filesystem::create_directories(folder.file("rms/N0CALL/Data"));
    const auto indexLine = [](const std::string& id, const std::string& date,
                              const std::string& subject) {
        // Kept apart from the literals, because "\x01" directly followed by a hex digit, such as
        // the field "1", would be read as one longer escape.
        const std::string sep(1, '\x01');
        return id + sep + date + sep + "s" + sep + "1" + sep + "0" + sep + "x" + sep + "1" + sep +
               subject + sep + "Inbox\r\n";
    };
    // The later message comes first in the index, so the order checked below can only come from
    // sorting.
    const std::string line =
        indexLine("B", "2024/03/15 13:04", "later") + indexLine("A", "2024/03/14 13:04", "earlier");
    // The explicit length of 5 keeps the leading NUL, at which a plain literal would end. The two
    // index lines take 42 and 44 bytes, so the log must name offset 86.
    writeFile(folder.file("rms/N0CALL/Data/Registry.txt"), line + std::string("\0tail", 5));
    ProgramSettings settings;
    settings.programFolder = folder.folder();
    settings.installFolder = folder.file("rms");
    settings.callSign = "n0call"; // upper-cased for the look-up, logged as set
    writeFile(folder.file("LogFile.txt"), "earlier run\r\n");
    {
        RunLog run(settings, LogFileMode::Append);
        const StoreLoad store = loadSortedStore(settings);
        ASSERT_EQ(store.list.size(), 2u);
        EXPECT_EQ(store.list[0].subject(), "earlier"); // date order
    }
    const std::string log = readFile(folder.file("LogFile.txt"));
    // With start position 0, rfind can match only at the very beginning, so this proves that
    // Append kept the earlier text.
    EXPECT_EQ(log.rfind("earlier run\r\n", 0), 0u) << log;
    // The literals are wrapped because a braced list in a range-for needs a single element type.
    // Only presence is checked here, not order.
    for (const std::string& expected :
         {std::string("  Program started.  Version = "), std::string("  Call sign = n0call\r\n"),
          "  Read the RMS Express message store " +
              storePath(folder.file("rms"), "N0CALL", "Registry.txt", true) + "\r\n",
          "  A NUL byte at offset " + std::to_string(line.size()) + " ends the message index ",
          std::string("  Program stopping\r\n")})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;

    settings.installFolder = folder.file("nowhere");
    // No RunLog is alive at this point, so the log is opened by hand for the note about the
    // missing store to land in it.
    openActivityLog(folder.folder());
    EXPECT_FALSE(loadSortedStore(settings).loaded());
    closeActivityLog();
    EXPECT_NE(readFile(folder.file("LogFile.txt"))
                  .find("  No message store read: No message store was found for N0CALL"),
              std::string::npos);
}

// File names in a Pat mailbox come from outside: a line feed in one cannot
// forge a line of the log, nor an escape sequence reach a terminal.
TEST(RunService, FileNamesReachTheLogEscaped) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold control characters";
#endif
    TempFolder folder;
    std::filesystem::create_directories(folder.file("pat/N0CALL/in"));
    writeFile(folder.file("pat/N0CALL/in/ok.b2f"), "Mid: OK\r\nSubject: s\r\n\r\n");
    // The name holds a line feed, an escape and a bell character. The content has no message
    // header, so the file is left out of the list and its name goes into a log note.
    writeFile(folder.file("pat/N0CALL/in/a\nforged=1\x1b]0;x\x07.b2f"), "damaged");
    ProgramSettings settings;
    settings.programFolder = folder.folder();
    settings.installFolder = folder.file("pat");
    settings.callSign = "N0CALL";
    {
        RunLog run(settings, LogFileMode::Rewrite);
        EXPECT_EQ(loadSortedStore(settings).list.size(), 1u);
    }
    const std::string log = readFile(folder.file("LogFile.txt"));
    // The doubled backslashes stand for single ones in the log, where the control characters
    // appear as visible text.
    EXPECT_NE(log.find("/in/a\\nforged=1\\x1b]0;x\\x07.b2f: "), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find("\nforged"), std::string::npos);
}

// A false first argument asks for the first run whatever the settings say. With true, both the
// install folder and its history have to be there.
TEST(RunService, FirstRunWhenNothingSaysWhereTheStoreIs) {
    ProgramSettings settings;
    settings.installFolder = "/rms";
    settings.installFolderHistory = "/rms\n";
    EXPECT_FALSE(needsFirstRun(true, settings));
    EXPECT_TRUE(needsFirstRun(false, settings));
    settings.installFolderHistory.reset();
    EXPECT_TRUE(needsFirstRun(true, settings));
    settings.installFolderHistory = "/rms\n";
    settings.installFolder.clear();
    EXPECT_TRUE(needsFirstRun(true, settings));
}

} // namespace
} // namespace corvane
