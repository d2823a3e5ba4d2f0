#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/store/store_load.h"
#include "core/store/store_reader.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::TempFolder;

const std::string kPatMessage = "Mid: PAT1\r\nSubject: from Pat\r\n\r\n";

// Which store loadStore reads when RMS Express's index and Pat's folders
// stand in various places.
struct ChoiceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // relative path, bytes
    StoreKind kind;
    std::string subject; // of the one message read; "" for none
};

const std::string kRmsLine = indexLine("R1", "2024/03/15 13:04", "s", "from RMS", "Inbox") + "\r\n";

const std::vector<ChoiceCase> kChoices = {
    {"RmsExpressWinsOverPatBeside",
     {{"N0CALL/Data/Registry.txt", kRmsLine}, {"N0CALL/in/a.b2f", kPatMessage}},
     StoreKind::RmsExpress,
     "from RMS"},
    {"RmsExpressInInstallFolderWinsToo",
     {{"Data/Registry.txt", kRmsLine}, {"N0CALL/in/a.b2f", kPatMessage}},
     StoreKind::RmsExpress,
     "from RMS"},
    {"PatUnderCallSign", {{"N0CALL/sent/a.b2f", kPatMessage}}, StoreKind::Pat, "from Pat"},
    {"PatInInstallFolder", {{"archive/a.b2f", kPatMessage}}, StoreKind::Pat, "from Pat"},
    {"CallSignFolderFirst",
     {{"N0CALL/out/a.b2f", kPatMessage},
      {"in/b.b2f", "Mid: OTHER\r\nSubject: install folder\r\n\r\n"}},
     StoreKind::Pat,
     "from Pat"},
    {"CallSignFolderWithoutMailboxFolders",
     {{"N0CALL/notes/a.b2f", kPatMessage},
      {"in/b.b2f", "Mid: B\r\nSubject: install folder\r\n\r\n"}},
     StoreKind::Pat,
     "install folder"},
    {"NeitherStore", {{"N0CALL/notes.txt", "x"}}, StoreKind::None, ""},
};

class PatStoreChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PatStoreChoice, ReadsTheRightStore) {
    const ChoiceCase& c = GetParam();
    TempFolder install;
    for (const auto& [path, bytes] : c.files)
        install.write(path, bytes);
    const StoreLoad load = loadStore(install.path(), "n0call");
    EXPECT_EQ(load.kind, c.kind);
    if (c.subject.empty()) {
        EXPECT_EQ(load.status, StoreStatus::NotFound);
        EXPECT_TRUE(load.list.empty());
    } else {
        EXPECT_EQ(load.status, StoreStatus::Loaded);
        ASSERT_EQ(load.list.size(), 1u);
        EXPECT_EQ(load.list[0].subject(), c.subject);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PatStoreChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatStore, SaysWhereItLookedAndWhatItRead) {
    TempFolder install;
    install.write("N0CALL/in/a.b2f", kPatMessage);
    install.write("N0CALL/in/b.b2f", "Mid: half");
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    const std::string mailbox = install.path() + "/N0CALL";
    ASSERT_EQ(load.kind, StoreKind::Pat);
    EXPECT_STREQ(storeKindName(load.kind), "Pat");
    EXPECT_EQ(load.source, mailbox);
    // RMS Express's two index paths, then the mailbox folder.
    ASSERT_EQ(load.pathsTried.size(), 3u);
    EXPECT_EQ(load.pathsTried[2], mailbox);
    EXPECT_EQ(load.logLines,
              (std::vector<std::string>{
                  "Skipped " + mailbox + "/in/b.b2f: the file ends inside its header block.",
                  "Pat mailbox " + mailbox + ": 1 message read, 1 file skipped."}));
    // A report of it says that it is short.
    EXPECT_EQ(load.shortfall,
              "1 of 2 message files of the Pat mailbox could not be read; see LogFile.txt.");
    for (const char* folder : {"/in", "/out", "/sent", "/archive"})
        EXPECT_NE(std::find(load.storeFolders.begin(), load.storeFolders.end(), mailbox + folder),
                  load.storeFolders.end())
            << folder;

    // Nothing there: both mailbox folders were looked at too.
    TempFolder empty;
    const StoreLoad none = loadStore(empty.path(), "N0CALL");
    EXPECT_EQ(none.pathsTried,
              (std::vector<std::string>{storePath(empty.path(), "N0CALL", "Registry.txt", true),
                                        storePath(empty.path(), "N0CALL", "Registry.txt", false),
                                        empty.path() + "/N0CALL", empty.path()}));
}

// Parts of a mailbox that cannot be read. A link to itself cannot be opened,
// even by root, so it stands for a folder or file the user may not read.
struct UnreadCase {
    const char* name;
    std::vector<std::string> goodFiles; // relative paths of readable messages
    std::vector<std::string> loops;     // relative paths made links to themselves
    std::vector<std::string> folders;   // empty folders
    StoreStatus status;
    std::string text; // the shortfall (Loaded) or the reason's end (Unreadable)
};

const std::vector<UnreadCase> kUnreadCases = {
    {"AllRead", {"in/a.b2f", "sent/b.b2f"}, {}, {}, StoreStatus::Loaded, ""},
    {"OneFolderAndOneFile",
     {"in/a.b2f"},
     {"out", "sent/b.b2f"},
     {},
     StoreStatus::Loaded,
     "1 of 2 message files and the folder out of the Pat mailbox could not be read; see "
     "LogFile.txt."},
    {"TwoFolders",
     {"in/a.b2f"},
     {"out", "archive"},
     {},
     StoreStatus::Loaded,
     "The folders out and archive of the Pat mailbox could not be read; see LogFile.txt."},
    // Nothing at all was read: no report may claim an empty log.
    {"NothingRead",
     {},
     {"out", "sent/b.b2f"},
     {"in"},
     StoreStatus::Unreadable,
     " could be read: 1 of 1 message file and the folder out could not be read; see "
     "LogFile.txt."},
    {"OnlyAnEmptyFolder", {}, {}, {"in"}, StoreStatus::Loaded, ""},
};

class PatUnreadParts : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(PatUnreadParts, AreCountedAndSaid) {
    const UnreadCase& c = GetParam();
    TempFolder install;
    const std::string mailbox = install.path() + "/N0CALL";
    for (const std::string& file : c.goodFiles)
        install.write("N0CALL/" + file, "Mid: " + file + "\r\nSubject: s\r\n\r\n");
    for (const std::string& folder : c.folders)
        std::filesystem::create_directories(mailbox + "/" + folder);
    for (const std::string& loop : c.loops) {
        const std::filesystem::path path = mailbox + "/" + loop;
        std::filesystem::create_directories(path.parent_path());
        std::error_code error;
        std::filesystem::create_symlink(path.filename(), path, error);
        if (error)
            GTEST_SKIP() << "no symbolic link loop can be made here: " << error.message();
    }
    const StoreLoad load = loadStore(install.path(), "N0CALL");
    EXPECT_EQ(load.kind, StoreKind::Pat);
    EXPECT_EQ(load.status, c.status);
    EXPECT_EQ(load.list.size(), c.goodFiles.size());
    if (c.status == StoreStatus::Loaded) {
        EXPECT_EQ(load.shortfall, c.text);
    } else {
        EXPECT_EQ(load.shortfall, "");
        EXPECT_TRUE(load.reason.starts_with("No message of the Pat mailbox " + mailbox))
            << load.reason;
        EXPECT_TRUE(load.reason.ends_with(c.text)) << load.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Mailboxes, PatUnreadParts, ::testing::ValuesIn(kUnreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
