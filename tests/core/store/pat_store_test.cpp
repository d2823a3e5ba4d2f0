#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/store/store_load.h"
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
        EXPECT_EQ(load.list[0].subject, c.subject);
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
    for (const char* folder : {"/in", "/out", "/sent", "/archive"})
        EXPECT_NE(std::find(load.storeFolders.begin(), load.storeFolders.end(), mailbox + folder),
                  load.storeFolders.end())
            << folder;

    // Nothing there: both mailbox folders were looked at too.
    TempFolder empty;
    const StoreLoad none = loadStore(empty.path(), "N0CALL");
    EXPECT_EQ(none.pathsTried, (std::vector<std::string>{empty.path() + "/N0CALL/Data/Registry.txt",
                                                         empty.path() + "/Data/Registry.txt",
                                                         empty.path() + "/N0CALL", empty.path()}));
}

} // namespace
} // namespace corvane
