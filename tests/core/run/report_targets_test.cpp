#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/run/report_targets.h"
#include "core/store/store_load.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::TempFolder;
using testing::writeFile;

// A store with its index but no recipient file, a program folder, a folder
// standing for a Pat mailbox folder, and a few links.
class ReportTargetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.file("rms/N0CALL/Data"));
        std::filesystem::create_directories(folder.file("home/Data"));
        std::filesystem::create_directories(folder.file("mailbox/N0CALL/in"));
        std::filesystem::create_directories(folder.file("out"));
        writeFile(folder.file("rms/N0CALL/Data/Registry.txt"), "");
        writeFile(folder.file("home/Data/Config.ini"), "x");
        // Windows (and Wine) may refuse links: the cases that need one are
        // then left out.
        std::error_code error;
        std::filesystem::create_symlink(folder.file("rms/N0CALL/Data/Registry.txt"),
                                        folder.file("out/index-link.csv"), error);
        links = !error;
        if (links) {
            std::filesystem::create_symlink(folder.file("out/not-yet.pdf"),
                                            folder.file("out/dangling.pdf"));
            std::filesystem::create_directory_symlink(folder.file("rms/N0CALL/Data"),
                                                      folder.file("out/data-link"));
        }
        store = loadStore(folder.file("rms"), "n0call");
        store.storeFolders.push_back(folder.file("mailbox/N0CALL"));
        settings.programFolder = folder.folder() + "home/";
        settings.configPath = settings.programFolder + "Data/Config.ini";
    }

    std::string check(const std::vector<ReportTarget>& targets) {
        return ReportGuard(store, settings).check(targets);
    }

    // Whether a path of a case goes through one of the links.
    bool needsMissingLink(const std::string& path) const {
        return !links && (path.find("-link") != std::string::npos ||
                          path.find("dangling") != std::string::npos);
    }

    TempFolder folder;
    StoreLoad store;
    ProgramSettings settings;
    bool links = false;
};

TEST_F(ReportTargetsTest, RefusesTheStoreAndTheProgramFilesHoweverSpelled) {
    const std::string root = folder.folder();
    struct Case {
        std::string path;
        const char* refusal; // nullptr: allowed
    };
    const std::vector<Case> cases = {
        {root + "rms/N0CALL/Data/Registry.txt", "is a file of the message store"},
        {root + "rms/N0CALL/./Data/../Data//Registry.txt", "is a file of the message store"},
        {root + "out/index-link.csv", "is a file of the message store"},
        // Not there yet, but a report there would become the store's recipient file.
        {root + "home/../rms/N0CALL/Data/Destinations.txt", "is a file of the message store"},
        {root + "rms/Data/Registry.txt", "is a file of the message store"},
        {root + "home/Data/Config.ini", "the settings file"},
        {root + "home/LogFile.txt", "the activity log"},
        {root + "mailbox/N0CALL/in/report.csv", "lies in the message store folder"},
        {root + "mailbox/N0CALL/report.csv", "lies in the message store folder"},
        // Climbing with ".." out of folders still to be made: the writer makes
        // them, and the system then resolves the path onto the store.
        {root + "out/x/y/../../../rms/N0CALL/Data/Registry.txt", "is a file of the message store"},
        {root + "home/new/../../rms/N0CALL/Data/Destinations.txt",
         "is a file of the message store"},
        {root + "nowhere/x/../../rms/N0CALL/Data/Registry.txt", "is a file of the message store"},
        // The station's Data folder as a whole, at any depth, through links.
        {root + "rms/N0CALL/Data/MessageLog.csv", "lies in the message store folder"},
        {root + "rms/N0CALL/Data/new/deep/log.csv", "lies in the message store folder"},
        {root + "out/data-link/new/log.csv", "lies in the message store folder"},
        {root + "mailbox/N0CALL/in/newsub/x.html", "lies in the message store folder"},
        // Other spellings of the same names, as a FAT file system takes them.
        {root + "rms/N0CALL/Data/registry.txt", "is a file of the message store"},
        {root + "rms/n0call/data/REGISTRY.TXT", "is a file of the message store"},
        {root + "rms/N0CALL/DATA/destinations.TXT", "is a file of the message store"},
        {root + "HOME/data/config.ini", "the settings file"},
        {root + "rms/N0CALL/MessageLog.csv", nullptr},
        {root + "mailbox/report.csv", nullptr},
        {root + "out/log.csv", nullptr},
        {root + "out/x/../log.csv", nullptr},
    };
    for (const Case& c : cases) {
        if (needsMissingLink(c.path))
            continue;
        const std::string refusal = check({{c.path, "CSV file"}});
        if (c.refusal == nullptr)
            EXPECT_EQ(refusal, "") << c.path;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.path << ": " << refusal;
    }
}

TEST_F(ReportTargetsTest, RefusesOneFileNamedTwice) {
    const std::string root = folder.folder();
    EXPECT_EQ(check({{root + "out/a.html", "HTML file"}, {root + "out/a.pdf", "PDF file"}}), "");
    const std::string same =
        check({{root + "out/a.html", "HTML file"}, {root + "out/./a.html", "PDF file"}});
    EXPECT_EQ(same, "HTML file and PDF file are the same file (" + root +
                        "out/./a.html); choose two different paths.");
    // Through a link whose target does not exist yet.
    if (links) {
        EXPECT_NE(check({{root + "out/not-yet.pdf", "HTML file"},
                         {root + "out/dangling.pdf", "PDF file"}})
                      .find("are the same file"),
                  std::string::npos);
    }
    // A relative spelling of the same file.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(root + "out");
    const std::string relative = check({{root + "out/b.pdf", "HTML file"}, {"b.pdf", "PDF file"}});
    std::filesystem::current_path(cwd);
    EXPECT_NE(relative.find("are the same file"), std::string::npos) << relative;
}

// Every folder of a Pat mailbox is the store's, however the report's path
// reaches into it and whether or not its folders exist yet.
TEST_F(ReportTargetsTest, RefusesEveryPathIntoAPatMailbox) {
    writeFile(folder.file("pat/N0CALL/in/A1.b2f"), "Mid: A1\r\nSubject: s\r\n\r\n");
    std::filesystem::create_directories(folder.file("pat/N0CALL/sent"));
    const StoreLoad pat = loadStore(folder.file("pat"), "N0CALL");
    ASSERT_EQ(pat.kind, StoreKind::Pat);
    const ReportGuard guard(pat, settings);
    const std::string box = folder.file("pat/N0CALL/");
    for (const std::string& path :
         {box + "in/newsub/x.html", box + "sent/deep/er/evil.b2f", box + "out/x.csv",
          box + "archive/a/b.pdf", box + "in/A1.b2f", box + "IN/new.b2f",
          folder.file("out/q/../../pat/N0CALL/sent/x.pdf")}) {
        const std::string refusal = guard.check({{path, "PDF file"}});
        EXPECT_NE(refusal.find("lies in the message store folder"), std::string::npos)
            << path << ": " << refusal;
    }
    EXPECT_EQ(guard.check({{box + "report.pdf", "PDF file"}}), "");
    EXPECT_FALSE(std::filesystem::exists(box + "in/newsub"));
    EXPECT_FALSE(std::filesystem::exists(box + "out"));
}

TEST_F(ReportTargetsTest, NoReportOfAStoreThatWasNotRead) {
    const StoreLoad missing = loadStore(folder.file("nowhere"), "N0CALL");
    const ReportGuard guard(missing, settings);
    EXPECT_NE(guard.storeProblem().find("No message store was found for N0CALL"),
              std::string::npos);
    EXPECT_EQ(guard.check({{folder.file("out/log.csv"), "CSV file"}}), guard.storeProblem());
    EXPECT_EQ(ReportGuard(store, settings).storeProblem(), "");
}

} // namespace
} // namespace corvane
