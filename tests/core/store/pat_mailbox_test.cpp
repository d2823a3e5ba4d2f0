#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/store/message_order.h"
#include "core/store/pat_mailbox.h"
#include "pat_test_support.h"
#include "store_test_files.h"

namespace corvane {
namespace {

std::string message(const std::string& mid, const std::string& date = "") {
    std::string text = "Mid: " + mid + "\r\n";
    if (!date.empty())
        text += "Date: " + date + "\r\n";
    return text + "Subject: " + mid + "\r\n\r\nbody\r\n";
}

std::vector<std::string> ids(const MessageList& list) {
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.emplace_back(entry.messageId());
    return out;
}

TEST(PatMailbox, LoadOrderIsFolderThenNameBytes) {
    test::TempFolder box;
    box.write("archive/a.b2f", message("archive-a"));
    box.write("sent/b.b2f", message("sent-b"));
    box.write("out/z.b2f", message("out-z"));
    box.write("in/b.b2f", message("in-b"));
    box.write("in/B.b2f", message("in-B"));
    box.write("in/a.b2f", message("in-a"));
    box.write("in/\xC3\xA9.b2f", message("in-e-acute"));
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_EQ(ids(load.list), (std::vector<std::string>{"in-B", "in-a", "in-b", "in-e-acute",
                                                        "out-z", "sent-b", "archive-a"}));
    for (std::size_t i = 0; i < load.list.size(); ++i)
        EXPECT_EQ(load.list[i].loadOrder, static_cast<int32_t>(i));
}

// The four folders, then the user's own ("IN" is one of those where names
// differ in case) as Other; nothing deeper, nothing beside them.
TEST(PatMailbox, OnlyB2fFilesDirectlyInTheMailboxFolders) {
    test::TempFolder box;
    box.write("in/upper.B2F", message("upper"));
    box.write("in/mixed.b2F", message("mixed"));
    box.write("in/.hidden.b2f", message("hidden"));
    box.write("in/.b2f", message("dot-only"));
    box.write("in/notes.txt", message("txt"));
    box.write("in/x.b2f.bak", message("bak"));
    box.write("in/sub/deep.b2f", message("deep"));
    box.write("drafts/d.b2f", message("other-folder"));
    box.write("top.b2f", message("top"));
    box.write("IN/caps.b2f", message("caps-folder"));
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_EQ(ids(load.list),
              (std::vector<std::string>{"mixed", "upper", "caps-folder", "other-folder"}));
    EXPECT_EQ(load.filesSkipped, 0u);
}

TEST(PatMailbox, NonRegularFilesAreSkippedWithoutHanging) {
    test::TempFolder box;
    box.write("in/a.b2f", message("A"));
    box.write("in/e.b2f", message("E"));
    const std::string in = box.path() + "/in/";
    ASSERT_EQ(::mkfifo((in + "b-fifo.b2f").c_str(), 0600), 0);
    // Folders (and links to them) are no message files, whatever their names:
    // Pat ignores them, and so does the count of unreadable files.
    std::filesystem::create_directory(in + "c-dir.b2f");
    std::filesystem::create_directory_symlink(in + "c-dir.b2f", in + "c-link.b2f");
    std::filesystem::create_symlink("/dev/null", in + "d-device.b2f");
    std::filesystem::create_symlink(in + "missing", in + "d-dangling.b2f");
    std::filesystem::create_symlink(in + "e.b2f", in + "f-link.b2f");
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_EQ(ids(load.list), (std::vector<std::string>{"A", "E", "E"}));
    EXPECT_EQ(load.filesSkipped, 3u);
    EXPECT_EQ(load.filesListed, 6u);
    const std::vector<std::string> expected = {
        "Skipped " + in + "b-fifo.b2f: not a regular file.",
        "Skipped " + in + "d-dangling.b2f: cannot be opened: No such file or directory.",
        "Skipped " + in + "d-device.b2f: not a regular file.",
        "Pat mailbox " + box.path() + ": 3 messages read, 3 files skipped.",
    };
    EXPECT_EQ(load.logLines, expected);
}

TEST(PatMailbox, UnreadableFileIsSkipped) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TempFolder box;
    box.write("in/a.b2f", message("A"));
    ::chmod((box.path() + "/in/a.b2f").c_str(), 0);
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_TRUE(load.list.empty());
    ASSERT_EQ(load.logLines.size(), 2u);
    EXPECT_EQ(load.logLines[0],
              "Skipped " + box.path() + "/in/a.b2f: cannot be opened: Permission denied.");
}

TEST(PatMailbox, SkippedFilesLogTwentyLinesThenACount) {
    test::TempFolder box;
    for (int i = 0; i < 23; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sent/bad%02d.b2f", i);
        box.write(name, "Mid: cut short");
    }
    box.write("sent/good.b2f", message("good"));
    box.write("out/bad.b2f", "From: N1\r\n\r\n");
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_EQ(ids(load.list), std::vector<std::string>{"good"});
    EXPECT_EQ(load.filesSkipped, 24u);
    ASSERT_EQ(load.logLines.size(), 22u);
    EXPECT_EQ(load.logLines[0], "Skipped " + box.path() + "/out/bad.b2f: no Mid line.");
    EXPECT_EQ(load.logLines[1],
              "Skipped " + box.path() + "/sent/bad00.b2f: the file ends inside its header block.");
    EXPECT_EQ(load.logLines[19],
              "Skipped " + box.path() + "/sent/bad18.b2f: the file ends inside its header block.");
    EXPECT_EQ(load.logLines[20], "4 more damaged message files skipped.");
    EXPECT_EQ(load.logLines[21],
              "Pat mailbox " + box.path() + ": 1 message read, 24 files skipped.");
}

TEST(PatMailbox, EmptyMailbox) {
    test::TempFolder box;
    std::filesystem::create_directory(box.path() + "/out");
    PatMailboxLoad load = loadPatMailbox(box.path());
    EXPECT_TRUE(load.list.empty());
    EXPECT_EQ(load.logLines, std::vector<std::string>{"Pat mailbox " + box.path() +
                                                      ": 0 messages read, 0 files skipped."});
}

TEST(PatMailbox, TextsOutliveTheLoader) {
    MessageList list;
    {
        test::TempFolder box;
        for (int i = 0; i < 3000; ++i)
            box.write("in/m" + std::to_string(i) + ".b2f",
                      "Mid: ID" + std::to_string(i) + "\r\nTo: SMTP:a" + std::to_string(i) +
                          "@example.org\r\nSubject: " + std::string(100, 's') + "\r\n\r\n");
        list = loadPatMailbox(box.path()).list;
    }
    ASSERT_EQ(list.size(), 3000u);
    std::size_t checked = 0;
    for (const auto& entry : list) {
        const std::string n(entry.messageId().substr(2));
        EXPECT_EQ(list.recipients(entry)[0].address(), "a" + n + "@example.org");
        EXPECT_EQ(entry.subject(), std::string(100, 's'));
        ++checked;
    }
    EXPECT_EQ(checked, 3000u);
}

// Which folder is the mailbox: installFolder/CALL first, then installFolder.
TEST(PatMailbox, FindsTheMailboxFolder) {
    struct Case {
        std::vector<std::string> folders; // made below the install folder
        std::string expected;             // relative to it; "-" for none
    };
    const std::vector<Case> cases = {
        {{"N0CALL/in"}, "N0CALL"},
        {{"N0CALL/archive"}, "N0CALL"},
        {{"N0CALL/in", "sent"}, "N0CALL"},
        {{"N0CALL/Data", "sent"}, "."},
        {{"out"}, "."},
        {{"N0CALL/inbox", "N0CALL/IN"}, "-"},
        {{"OTHER/in"}, "-"},
        {{}, "-"},
    };
    for (const auto& c : cases) {
        test::TempFolder install;
        for (const auto& folder : c.folders)
            std::filesystem::create_directories(install.path() + "/" + folder);
        std::vector<std::string> tried;
        const std::string found = findPatMailbox(install.path(), "N0CALL", tried);
        const std::string expected = c.expected == "-"   ? ""
                                     : c.expected == "." ? install.path()
                                                         : install.path() + "/" + c.expected;
        EXPECT_EQ(found, expected) << c.folders.size();
        EXPECT_EQ(tried.front(), install.path() + "/N0CALL");
    }
}

TEST(PatMailbox, AFileNamedLikeAFolderDoesNotMakeAMailbox) {
    test::TempFolder install;
    install.write("N0CALL/in", "not a folder");
    std::vector<std::string> tried;
    EXPECT_EQ(findPatMailbox(install.path(), "N0CALL", tried), "");
    EXPECT_EQ(tried, (std::vector<std::string>{install.path() + "/N0CALL", install.path()}));
}

// The sample in examples/pat must read as its README says.
TEST(PatMailbox, SampleReadsAsDescribed) {
    PatMailboxLoad load = loadPatMailbox(std::string(CORVANE_SOURCE_DIR) + "/examples/pat/N0CALL");
    sortMessageList(load.list, SortByDateTime);
    std::vector<std::string> rows;
    for (const auto& entry : load.list)
        rows.push_back(test::entryText(load.list, entry));
    const std::vector<std::string> expected = {
        "Saved|2026-02-28 "
        "19:05|ec.coordinator@example.org|N0CALL;N1CALL;N2CALL;planning@example.org|"
        "Drill net announcement: Saturday 14 March|3KQ7ZT2MWA4B",
        "Sent|2026-03-14 13:02|N0CALL|N1CALL;N2CALL;N3CALL|"
        "Net control: drill net is open, send check-ins|5TB2QX7PLM3C",
        "Read|2026-03-14 13:10|N1CALL|N0CALL|Check-in N1CALL, North fire station|Q2M7VX4KB9RA",
        "Read|2026-03-14 13:14|N2CALL|N0CALL;N1CALL|Lagebericht \xC3\x9C"
        "bung Nord|H4ZK8N2TWQ6D",
        "Read|2026-03-14 13:21|N3CALL|N0CALL|Check-in N3CALL, road closure at Mill Creek "
        "bridge|7WP3CJ5RNE2F",
        "Inbox|2026-03-14 13:33|N2CALL|N0CALL|Relev\xC3\xA9 m\xC3\xA9t\xC3\xA9o \xE2\x80\x94 "
        "poste 2|B8RT4YQ6MZ1G",
        "Inbox|2026-03-14 13:47|county.eoc@example.org|N0CALL;planning@example.org;N1CALL|"
        "ICS-213: shelter B opens at 1000 local|K6VN2XW8QT5H",
        "Sent|2026-03-14 14:05|N0CALL|county.eoc@example.org;N1CALL;N2CALL;N3CALL|"
        "Situation report 1: 3 stations checked in|W3DF6PZ2KC8J",
        "Outbox|2026-03-14 14:40|N0CALL|logistics@example.org|"
        "Resource request: 20 cots & blankets for shelter B|M9XA5RB3TE7K",
        "Outbox|2026-03-14 15:02|N0CALL|N1CALL;N2CALL;N3CALL;ec.coordinator@example.org|"
        "Net control: drill net closes at 1100 local|Z5HC8WK2NV4L",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(load.filesSkipped, 1u);
}

} // namespace
} // namespace corvane
