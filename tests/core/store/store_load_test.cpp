/*
 * Checks what loadStore reports besides the messages: status, reason, paths tried, log lines and
 * the files that belong to the store. A table of obstacles placed at the call-sign index path
 * drives the failure test. The other tests build small stores in a temporary folder and cover the
 * fallback to the install folder, files cut by a NUL byte and a recipient file that cannot be
 * read. The last test checks the reasons that readWholeFile gives on its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "core/store/store_load.h"
#include "core/store/store_reader.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::recipientLine;
using test::TempFolder;

const std::string kDate = "2024/03/15 13:04";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What stands at the call-sign index path, and what loadStore makes of it.
struct FailureCase {
    // Becomes the test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<bool(const std::string& indexPath)> make; // false: cannot be set up here
    StoreStatus status;
    // Only a part is compared, because the full reason may also hold the path of the temporary
    // folder.
    const char* reasonPart;
};

class StoreLoadFailure : public ::testing::TestWithParam<FailureCase> {};

// Sets up one obstacle where the call-sign index belongs, with nothing in the install folder to
// fall back to, so the load must fail with the status of that obstacle.
TEST_P(StoreLoadFailure, SaysWhyAndWhereItLooked) {
    const FailureCase& c = GetParam();
    TempFolder folder;
    const std::string index = folder.path() + "/N0CALL/Data/Registry.txt";
    // The folder is made but not the index itself, so the "missing" case has nothing left to do.
    std::filesystem::create_directories(folder.path() + "/N0CALL/Data");
    if (!c.make(index))
        GTEST_SKIP() << c.name << " cannot be made here (running as root?)";

    const StoreLoad load = loadStore(folder.path(), "N0CALL");
    EXPECT_EQ(load.status, c.status);
    EXPECT_FALSE(load.loaded());
    EXPECT_TRUE(load.list.empty());
    EXPECT_TRUE(contains(load.reason, c.reasonPart)) << load.reason;
    // The order matters: the call-sign index is tried before the one in the install folder.
    std::vector<std::string> tried = {index, folder.path() + "/Data/Registry.txt"};
    // With no RMS Express index at all, the Pat mailbox folders are looked at too.
    if (c.status == StoreStatus::NotFound)
        tried.insert(tried.end(), {folder.path() + "/N0CALL", folder.path()});
    EXPECT_EQ(load.pathsTried, tried);
    // Compared as a part of the text, so the two further paths of the NotFound case may follow.
    EXPECT_TRUE(contains(storeFailureText(load), "Paths tried: " + tried[0] + ", " + tried[1]))
        << storeFailureText(load);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreLoadFailure,
    ::testing::Values(
        FailureCase{"missing", [](const std::string&) { return true; }, StoreStatus::NotFound,
                    "No message store was found for N0CALL"},
        FailureCase{"folder",
                    [](const std::string& p) { return std::filesystem::create_directory(p); },
                    StoreStatus::Unreadable, "is a folder"},
        FailureCase{"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                    StoreStatus::Unreadable, "FIFO"},
        FailureCase{"unreadable",
                    [](const std::string& p) {
                        TempFolder::writeTo(p, indexLine("A", kDate, "s", "x", "Inbox"));
                        // Root can read a file of mode 0, so access() still succeeds there and the
                        // case is skipped instead of failing.
                        return ::chmod(p.c_str(), 0) == 0 && ::access(p.c_str(), R_OK) != 0;
                    },
                    StoreStatus::Unreadable, "Permission denied"},
        FailureCase{"too_large",
                    [](const std::string& p) {
                        // Sparse: no disk space is used.
                        TempFolder::writeTo(p, "");
                        // One byte past the limit is the smallest size that must be refused.
                        return ::truncate(p.c_str(), static_cast<off_t>(kMaxStoreFileSize) + 1) ==
                               0;
                    },
                    StoreStatus::TooLarge, "too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// A station without messages is a valid store: the list is empty as after a failure, so only the
// status and the empty reason tell the two apart.
TEST(StoreLoad, AnEmptyIndexIsLoadedNotAFailure) {
    TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt", "");
    const StoreLoad load = loadStore(folder.path(), "N0CALL");
    EXPECT_EQ(load.status, StoreStatus::Loaded);
    EXPECT_EQ(load.kind, StoreKind::RmsExpress);
    EXPECT_TRUE(load.list.empty());
    EXPECT_TRUE(load.reason.empty());
    EXPECT_EQ(load.source, folder.path() + "/N0CALL/Data/Registry.txt");
}

TEST(StoreLoad, UpperCasesTheCallSignAndFallsBackAsBefore) {
    TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt",
                 indexLine("A", kDate, "s", "call sign", "Inbox") + "\r\n");
    folder.write("Data/Registry.txt",
                 indexLine("B", kDate, "s", "install folder", "Inbox") + "\r\n");
    // The call-sign folder has no recipient file, so this one is used for its message A. The index
    // and the recipient file are looked up independently of each other.
    folder.write("Data/Destinations.txt", recipientLine("A", "W0DRL") + "\r\n");

    StoreLoad load = loadStore(folder.path(), "n0Call");
    ASSERT_EQ(load.list.size(), 1u);
    EXPECT_EQ(load.list[0].subject(), "call sign");
    EXPECT_EQ(load.list.recipients(load.list[0]).size(), 1u);
    // The first index could be read, so the install folder's index was not tried.
    EXPECT_EQ(load.pathsTried.size(), 1u);

    // A folder where the call-sign index should be: the install folder's index
    // is read, as before.
    std::filesystem::remove(folder.path() + "/N0CALL/Data/Registry.txt");
    // Unlike in the failure table, a readable index now waits in the install folder, so the folder
    // in the way is passed over and the load succeeds.
    std::filesystem::create_directory(folder.path() + "/N0CALL/Data/Registry.txt");
    load = loadStore(folder.path(), "n0call");
    EXPECT_EQ(load.status, StoreStatus::Loaded);
    ASSERT_EQ(load.list.size(), 1u);
    EXPECT_EQ(load.list[0].subject(), "install folder");
    EXPECT_EQ(load.pathsTried.size(), 2u);

    // Every file of the store, missing ones too, is named for the report check.
    for (const char* file : {"/N0CALL/Data/Registry.txt", "/N0CALL/Data/Destinations.txt",
                             "/Data/Registry.txt", "/Data/Destinations.txt"})
        EXPECT_NE(std::find(load.storeFiles.begin(), load.storeFiles.end(), folder.path() + file),
                  load.storeFiles.end())
            << file;
}

TEST(StoreLoad, LogsWhereANulByteEndsAFile) {
    TempFolder folder;
    const std::string first = indexLine("A", kDate, "s", "kept", "Inbox") + "\r\n";
    // The length argument is needed: without it the string would end at the NUL and be empty, and
    // the index would hold no NUL at all.
    folder.write("N0CALL/Data/Registry.txt", first + std::string("\0", 1) +
                                                 indexLine("B", kDate, "s", "lost", "Inbox") +
                                                 "\r\n");
    const std::string recipients = recipientLine("A", "W0DRL") + "\r\n";
    // Four bytes with the NUL third, so its offset is the size of the recipient line plus 2.
    folder.write("N0CALL/Data/Destinations.txt", recipients + std::string("xy\0z", 4));
    const StoreLoad load = loadStore(folder.path(), "N0CALL");
    ASSERT_EQ(load.list.size(), 1u); // the rule is kept: the NUL ends the text
    // One line for each file, the index before the recipients, as the checks below rely on.
    ASSERT_EQ(load.logLines.size(), 2u);
    EXPECT_TRUE(contains(load.logLines[0],
                         "offset " + std::to_string(first.size()) + " ends the message index"))
        << load.logLines[0];
    EXPECT_TRUE(contains(load.logLines[1], "offset " + std::to_string(recipients.size() + 2) +
                                               " ends the recipient file"))
        << load.logLines[1];
}

TEST(StoreLoad, AnUnreadableRecipientFileIsLoggedNotFatal) {
    TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt", indexLine("A", kDate, "s", "x", "Inbox") + "\r\n");
    // A folder in place of the recipient file makes the read fail even for root, which a file mode
    // would not.
    std::filesystem::create_directories(folder.path() + "/N0CALL/Data/Destinations.txt");
    const StoreLoad load = loadStore(folder.path(), "N0CALL");
    EXPECT_EQ(load.status, StoreStatus::Loaded);
    EXPECT_EQ(load.list.size(), 1u);
    ASSERT_EQ(load.logLines.size(), 1u);
    EXPECT_TRUE(contains(load.logLines[0], "is a folder")) << load.logLines[0];
}

TEST(ReadWholeFile, GivesTheReasonInsteadOfAnEmptyText) {
    TempFolder folder;
    // A null data pointer marks a failed read, whereas an empty file gives a text that is not
    // null.
    FileText text = readWholeFile(folder.path() + "/missing.txt");
    EXPECT_EQ(text.status, FileReadStatus::NotFound);
    EXPECT_EQ(text.data, nullptr);
    text = readWholeFile(folder.path());
    EXPECT_EQ(text.status, FileReadStatus::Unreadable);
    EXPECT_TRUE(contains(text.reason, folder.path()));
    folder.write("small.txt", "12345");
    // The limit is inclusive: five bytes are too many for a limit of 4 and just fit a limit of 5.
    text = readWholeFile(folder.path() + "/small.txt", 4);
    EXPECT_EQ(text.status, FileReadStatus::TooLarge);
    text = readWholeFile(folder.path() + "/small.txt", 5);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.view(), "12345");
}

} // namespace
} // namespace corvane
