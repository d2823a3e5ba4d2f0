#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/store/message_filter.h"
#include "core/store/pat_mailbox.h"
#include "core/store/pat_message_file.h"
#include "core/store/store_load.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::TempFolder;

std::string message(const std::string& mid, const std::string& subject) {
    return "Mid: " + mid + "\r\nSubject: " + subject + "\r\nX-Unread: true\r\n\r\n";
}

// Folders a user made beside in/out/sent/archive: read as Other, each
// message once, with the folder's own name; their damaged files count in the
// warning like any other.
TEST(PatUserFolders, ReadAsOtherWithTheirNames) {
    TempFolder install;
    install.write("N0CALL/in/A.b2f", message("A", "inbox"));
    install.write("N0CALL/drill/B.b2f", message("B", "drill one"));
    install.write("N0CALL/drill/A.b2f", message("A", "copy of the inbox one"));
    install.write("N0CALL/drill/broken.b2f", "Mid: half");
    install.write("N0CALL/Exercise 2/C.b2f", message("C", "exercise"));
    install.write("N0CALL/.trash/D.b2f", message("D", "hidden"));
    install.write("N0CALL/notes.b2f", message("E", "a file, not a folder"));
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    ASSERT_TRUE(load.loaded());
    std::vector<std::string> rows;
    for (const MessageEntry& entry : load.list)
        rows.push_back(std::string(folderWord(entry.folder)) + "|" +
                       load.list.origin(entry).folderName + "|" + std::string(entry.subject()));
    // The user's folders in byte order, after the four.
    EXPECT_EQ(rows, (std::vector<std::string>{"Inbox||inbox", "Other|Exercise 2|exercise",
                                              "Other|drill|drill one"}));
    EXPECT_EQ(load.shortfall,
              "1 of 5 message files of the Pat mailbox could not be read; see LogFile.txt.");
    // A report may not be written into a user's folder either.
    EXPECT_NE(std::find(load.storeFolders.begin(), load.storeFolders.end(),
                        install.path() + "/N0CALL/drill"),
              load.storeFolders.end());
    // The details find the message's file there.
    EXPECT_EQ(findPatMessageFile(install.path() + "/N0CALL", "C"),
              install.path() + "/N0CALL/Exercise 2/C.b2f");
}

TEST(PatUserFolders, OnlyFoldersAreListed) {
    TempFolder install;
    install.write("N0CALL/sent/A.b2f", message("A", "sent"));
    install.write("N0CALL/zeta/B.b2f", message("B", "b"));
    install.write("N0CALL/alpha/readme.txt", "not a message");
    install.write("N0CALL/file", "x");
    EXPECT_EQ(patUserFolders(install.path() + "/N0CALL"),
              (std::vector<std::string>{"alpha", "zeta"}));
}

} // namespace
} // namespace corvane
