#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/pat_header.h"
#include "core/store/pat_mailbox.h"
#include "pat_test_support.h"
#include "store_test_files.h"

namespace corvane {
namespace {

struct HeaderCase {
    const char* name;
    const char* folder;
    std::string file;
    std::string expected; // entryText, or "skipped: reason"
};

std::string loadOne(const HeaderCase& c) {
    test::TempFolder mailbox;
    mailbox.write(std::string(c.folder) + "/M.b2f", c.file);
    PatMailboxLoad load = loadPatMailbox(mailbox.path());
    if (load.list.size() == 1)
        return test::entryText(load.list, load.list[0]);
    if (load.filesSkipped == 1 && !load.logLines.empty()) {
        const std::string& line = load.logLines.front();
        return "skipped: " +
               line.substr(line.find(".b2f: ") + 6, line.size() - line.find(".b2f: ") - 7);
    }
    return "nothing read";
}

// Each row the smallest file that shows one reading rule.
const std::vector<HeaderCase> kCases = {
    {"MinimalFile", "in", "Mid: A\r\n\r\n", "Read|zero||||A"},
    {"AllFieldsCrLf", "in",
     "Mid: A1\r\nDate: 2025/03/14 09:26\r\nFrom: N1CALL\r\nSubject: Net\r\nTo: N0CALL\r\n\r\n",
     "Read|2025-03-14 09:26|N1CALL|N0CALL|Net|A1"},
    {"BareLineFeeds", "sent", "Mid: A\nFrom: N1CALL\nTo: N0CALL\n\nbody\n",
     "Sent|zero|N1CALL|N0CALL||A"},
    {"KeysInAnyCase", "in", "MID: A\r\nfrom: N1CALL\r\nsUBJECT: s\r\nTO: B\r\ncC: C\r\n\r\n",
     "Read|zero|N1CALL|B;C|s|A"},
    {"PatOrderCcBeforeTo", "out", "Mid: A\r\nCc: C1\r\nCc: C2\r\nTo: T1\r\nTo: T2\r\n\r\n",
     "Outbox|zero||T1;T2;C1;C2||A"},
    {"ToAndCcInterleaved", "out", "Mid: A\r\nTo: T1\r\nCc: C1\r\nTo: T2\r\n\r\n",
     "Outbox|zero||T1;T2;C1||A"},
    {"EmptyRecipientsDropped", "out", "Mid: A\r\nTo:\r\nTo:  \r\nCc: \t\r\nTo: T\r\n\r\n",
     "Outbox|zero||T||A"},
    {"SmtpPrefixRemovedOnce", "in",
     "Mid: A\r\nFrom: smtp:SMTP:x@example.org\r\nTo: SMTP:y@example.org\r\nCc: "
     "Smtp:z@example.org\r\n"
     "To: SMTP\r\n\r\n",
     "Read|zero|SMTP:x@example.org|y@example.org;SMTP;z@example.org||A"},
    {"ValueTrimmedBlanksAndTabs", "in", "Mid:\t A \t\r\nSubject:   two  words \r\n\r\n",
     "Read|zero|||two  words|A"},
    {"ValueAfterFirstColon", "in", "Mid: A\r\nSubject: Re: a:b\r\n\r\n", "Read|zero|||Re: a:b|A"},
    {"NoBlankAfterColon", "in", "Mid:A\r\nFrom:N1CALL\r\n\r\n", "Read|zero|N1CALL|||A"},
    {"LineWithoutColonIgnored", "in", "Mid: A\r\ngarbage line\r\nFrom: N1\r\n\r\n",
     "Read|zero|N1|||A"},
    {"FoldedLineJoinedWithOneBlank", "in",
     "Mid: A\r\nSubject: first  \r\n \t second\r\n\tthird\r\n\r\n",
     "Read|zero|||first second third|A"},
    {"FoldedToAddress", "in", "Mid: A\r\nTo:\r\n N0CALL\r\n\r\n", "Read|zero||N0CALL||A"},
    {"FirstMidCounts", "in", "Mid: A\r\nMid: B\r\n\r\n", "Read|zero||||A"},
    {"FirstOfEachSingleFieldCounts", "in",
     "Mid: A\r\nFrom: F1\r\nFrom: F2\r\nSubject: S1\r\nSubject: S2\r\nDate: 2025/01/01 00:00\r\n"
     "Date: 2025/02/02 00:00\r\nX-Unread: false\r\nX-Unread: true\r\n\r\n",
     "Read|2025-01-01 00:00|F1||S1|A"},
    {"HeaderEndsAtFirstEmptyLine", "in", "Mid: A\r\n\r\nFrom: N1\r\nTo: N2\r\n\r\n",
     "Read|zero||||A"},
    {"UnreadIsInbox", "in", "Mid: A\r\nX-Unread: true\r\n\r\n", "Inbox|zero||||A"},
    {"UnreadAnyCase", "in", "Mid: A\r\nx-unread: TRUE\r\n\r\n", "Inbox|zero||||A"},
    {"UnreadOtherValueIsRead", "in", "Mid: A\r\nX-Unread: yes\r\n\r\n", "Read|zero||||A"},
    {"UnreadOutsideInIgnored", "archive", "Mid: A\r\nX-Unread: true\r\n\r\n", "Saved|zero||||A"},
    {"OutIsOutbox", "out", "Mid: A\r\n\r\n", "Outbox|zero||||A"},
    {"SentIsSent", "sent", "Mid: A\r\n\r\n", "Sent|zero||||A"},
    {"ArchiveIsSaved", "archive", "Mid: A\r\n\r\n", "Saved|zero||||A"},
    {"DateDashes", "in", "Mid: A\r\nDate: 2025-12-31 23:59\r\n\r\n", "Read|2025-12-31 23:59||||A"},
    {"DateDots", "in", "Mid: A\r\nDate: 2025.02.28 07:05\r\n\r\n", "Read|2025-02-28 07:05||||A"},
    {"DateRfc5322ToUtc", "in", "Mid: A\r\nDate: Sat, 01 Mar 2025 00:30:59 +0100\r\n\r\n",
     "Read|2025-02-28 23:30||||A"},
    {"DateUnreadable", "in", "Mid: A\r\nDate: yesterday\r\n\r\n", "Read|zero||||A"},
    {"EncodedSubject", "in", "Mid: A\r\nSubject: =?ISO-8859-1?q?Lagebericht_=DCbung?=\r\n\r\n",
     "Read|zero|||Lagebericht \xC3\x9C"
     "bung|A"},
    {"NoMidSkipped", "in", "From: N1\r\n\r\n", "skipped: no Mid line"},
    {"EmptyMidSkipped", "in", "Mid:  \r\nFrom: N1\r\n\r\n", "skipped: no Mid line"},
    {"EmptyFirstMidSkipped", "in", "Mid:\r\nMid: B\r\n\r\n", "skipped: no Mid line"},
    {"EmptyFileSkipped", "in", "", "skipped: the file ends inside its header block"},
    {"NoEmptyLineSkipped", "in", "Mid: A\r\nFrom: N1\r\n",
     "skipped: the file ends inside its header block"},
    {"LeadingEmptyLineSkipped", "in", "\r\nMid: A\r\n\r\n", "skipped: no Mid line"},
    {"OversizedHeaderSkipped", "in",
     "Mid: A\r\nX-Pad: " + std::string(kPatHeaderLimit, 'x') + "\r\n\r\n",
     "skipped: the header block does not end within the first 64 KiB"},
    {"HeaderEndingAtTheLimit", "in",
     "Mid: A\r\nX: " + std::string(kPatHeaderLimit - 15, 'x') + "\r\n\r\n" + std::string(9000, 'b'),
     "Read|zero||||A"},
};

class PatHeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PatHeaderTable, ReadsAsTheRulesSay) {
    EXPECT_EQ(loadOne(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, PatHeaderTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatHeader, LongTextsCutAt255BytesOnACharacterBoundary) {
    const std::string id(300, 'I');
    std::string subject(254, 's');
    subject += "\xC3\xA9tail"; // é straddles byte 255
    HeaderCase c{"", "in",
                 "Mid: " + id + "\r\nSubject: " + subject + "\r\nTo: " + std::string(256, 't') +
                     "\r\n\r\n",
                 ""};
    test::TempFolder mailbox;
    mailbox.write("in/M.b2f", c.file);
    PatMailboxLoad load = loadPatMailbox(mailbox.path());
    ASSERT_EQ(load.list.size(), 1u);
    EXPECT_EQ(load.list[0].messageId(), std::string(255, 'I'));
    EXPECT_EQ(load.list[0].subject(), std::string(254, 's'));
    EXPECT_EQ(load.list.recipients(load.list[0])[0].address(), std::string(255, 't'));
}

TEST(PatHeader, EndSearchResumesAtTheUnfinishedLine) {
    std::size_t from = 0;
    const std::string text = "Mid: A\r\nFrom: B\r\n\r\nbody";
    EXPECT_EQ(findPatHeaderEnd(std::string_view(text).substr(0, 10), from), kNoHeaderEnd);
    EXPECT_EQ(from, 8u);
    EXPECT_EQ(findPatHeaderEnd(std::string_view(text).substr(0, 18), from), kNoHeaderEnd);
    EXPECT_EQ(findPatHeaderEnd(text, from), 17u);
}

} // namespace
} // namespace corvane
