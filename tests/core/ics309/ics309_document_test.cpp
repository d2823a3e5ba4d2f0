/*
 * Builds ICS-309 communications logs from small message lists and checks the HTML text that comes
 * out. The pagination tests read the document back into pages with readPages and compare them with
 * expected pages, along with the separately computed page count. Other tests search the text for
 * pieces that show widths, escaping, character sets and filtering, and one compares a whole
 * document. Settings start from layoutSettings, and each test changes only what it is about.
 * readPages goes by exact line beginnings and endings, so a change to the templates has to be
 * followed there.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/ics309/ics309_document.h"
#include "core/reports/report_buffer.h"
#include "core/run/ics309_plan.h"
#include "report_fixtures.h"
#include "version.h"

namespace corvane {
namespace {

using testing::FixedClock;
using testing::FixtureMessage;
using testing::makeMessageList;
using testing::numberedMessages;
using testing::utcTime;

// Common starting point: round widths that are easy to divide, UTC times, and a wide folder mask
// with no date limits, so that messages are dropped only where a test narrows the filter itself.
// combine chooses between one row for each message and one for each recipient.
ProgramSettings layoutSettings(bool combine, int32_t perPage) {
    ProgramSettings settings;
    settings.pageWidth = 1200;
    settings.columnWidth = 150;
    settings.messagesPerPage = perPage;
    settings.combineRecipients = combine;
    settings.timeMode = 1;
    settings.folderMask = 255;
    settings.noStartLimit = true;
    settings.noEndLimit = true;
    return settings;
}

// Builds a message whose subject follows from its id. id is copied, not moved, because the subject
// still needs it; the recipient list isn't used again and is moved. An empty list is allowed and
// has cases of its own below.
FixtureMessage withRecipients(std::string id, std::vector<std::string> recipients) {
    FixtureMessage m;
    m.id = id;
    m.sender = "S";
    m.subject = "Subject " + id;
    m.dateTime = serialFromDateTime(2024, 3, 15, 12, 0, 0);
    m.recipients = std::move(recipients);
    return m;
}

// What a written page holds: the TO cell of each message row, the blank rows
// and its footer.
struct PageContent {
    // One text for each row, as HTML. With combined recipients a single entry holds them all, as
    // in "a1<br>a2".
    std::vector<std::string> to;
    int blanks = 0;
    std::string footer;
    // True when a page-break div came before this page's table. The document has one for each page
    // that another page follows, so it's false on the last.
    bool pageBreak = false;
    // Compares all four members, so one EXPECT_EQ covers a whole page.
    bool operator==(const PageContent&) const = default;
};

// gtest uses this to show a page that doesn't match, for example "{to: a1 a2 b1, blanks: 0, Page 1
// of 2, break}".
std::ostream& operator<<(std::ostream& os, const PageContent& p) {
    os << "{to:";
    for (const auto& t : p.to)
        os << " " << t;
    return os << ", blanks: " << p.blanks << ", " << p.footer << (p.pageBreak ? ", break}" : "}");
}

// Reads the document one line at a time and sorts each line by its fixed beginning or ending. A
// page starts at its outer table, and the rows and the footer that follow are added to the page
// opened last. Lines that fit none of the patterns, such as the headings, are passed over.
std::vector<PageContent> readPages(const std::string& document) {
    std::vector<PageContent> pages;
    std::size_t pos = 0;
    bool pendingBreak = false;
    while (pos < document.size()) {
        std::size_t end = document.find('\n', pos);
        std::string line = document.substr(pos, end - pos);
        // Relies on a line feed at the very end of the document. Without one, find returns npos,
        // npos + 1 wraps round to 0 and the loop would begin again.
        pos = end + 1;
        if (line == "<div style=\"PAGE-BREAK-AFTER:always;\">") {
            // The div comes before the table it belongs to, so the flag waits here until that page
            // exists.
            pendingBreak = true;
        } else if (line.starts_with("<table border=\"1\"  cellspacing=\"0\" cellpadding=\"0\"")) {
            // Only the outer table has cellpadding 0 at the start of a line; the header tables
            // inside it have 3. It has to come before any row or footer, since those use
            // pages.back().
            pages.emplace_back();
            pages.back().pageBreak = pendingBreak;
            pendingBreak = false;
        } else if (line.ends_with("</font></tr>")) {
            // Finds the TO cell, the third after TIME and FROM. The inner find gives the first
            // "</td>", the outer one the second, and 5 is the length of that tag. From there the
            // text begins after the next "\">" and runs to the following "</td>".
            std::size_t third = line.find("</td>", line.find("</td>") + 1) + 5;
            std::size_t open = line.find("\">", third) + 2;
            pages.back().to.push_back(line.substr(open, line.find("</td>", open) - open));
        } else if (line.starts_with("<tr><td style=\"width:150px\">&nbsp</td>")) {
            ++pages.back().blanks;
        } else if (std::size_t at = line.find(">Page "); at != std::string::npos) {
            // at is the position of the ">" before the text, so the footer starts one further on:
            // ">Page 1 of 2</td>" gives "Page 1 of 2".
            pages.back().footer = line.substr(at + 1, line.find("</td>", at) - at - 1);
        }
    }
    return pages;
}

// Both ends are included: range("M", 1, 40, "r1") gives the 40 texts M1r1 to M40r1, the recipients
// of numbered messages with one recipient each.
std::vector<std::string> range(const std::string& prefix, int from, int to,
                               const std::string& suffix) {
    std::vector<std::string> texts;
    for (int i = from; i <= to; ++i)
        texts.push_back(prefix + std::to_string(i) + suffix);
    return texts;
}

// A message list, the two settings that steer the page breaks, and the pages that must result. The
// name also becomes part of the test's name, so it may hold only letters, digits and underscores.
struct PaginationCase {
    const char* name;
    std::vector<FixtureMessage> messages;
    bool combine;
    int32_t perPage;
    std::vector<PageContent> pages;
};

// Cases print as their names in test output.
void PrintTo(const PaginationCase& c, std::ostream* os) {
    *os << c.name;
}

class PaginationTest : public ::testing::TestWithParam<PaginationCase> {};

TEST_P(PaginationTest, PagesAsSpecified) {
    const PaginationCase& c = GetParam();
    MessageList list = makeMessageList(c.messages);
    ProgramSettings settings = layoutSettings(c.combine, c.perPage);
    // The count is worked out by a call of its own, without building the document, and must agree
    // with the pages really written.
    EXPECT_EQ(countIcs309Pages(list, settings), static_cast<int32_t>(c.pages.size()));
    std::vector<PageContent> pages = readPages(buildIcs309Document(list, settings));
    // Stops here on a mismatch, as the loop uses one index for both lists.
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], c.pages[i]) << "page " << i + 1;
}

std::vector<FixtureMessage> twoRecipientMessages(int n) {
    return numberedMessages(n, 2);
}

// The TO cells of two-recipient messages when combined: message 1 gives "M1r1<br>M1r2".
std::vector<std::string> combinedTo(int from, int to) {
    std::vector<std::string> texts;
    for (int i = from; i <= to; ++i)
        texts.push_back("M" + std::to_string(i) + "r1<br>M" + std::to_string(i) + "r2");
    return texts;
}

// Combined, a message with one recipient takes one unit and one with two takes 1.703. On the
// second page of 30 such messages, 7 * 1.703 = 11.921 leaves 28.079, hence 28 blank rows. One row
// per recipient is simpler: four recipients at three a page give 3 and 1, with 2 blanks, and the
// break may fall inside a message. A message without recipients then gets no row at all, but
// combined it still has one, with an empty TO cell. A message too tall for a page gets a page to
// itself rather than none.
INSTANTIATE_TEST_SUITE_P(
    Ics309, PaginationTest,
    ::testing::Values(
        PaginationCase{"FortyFiveMessages",
                       numberedMessages(45, 1),
                       true,
                       40,
                       {{range("M", 1, 40, "r1"), 0, "Page 1 of 2", true},
                        {range("M", 41, 45, "r1"), 35, "Page 2 of 2", false}}},
        // 23 messages of 1.703 units fill 39.169; a 24th would need 40.872.
        PaginationCase{"TwoRecipientsCombined",
                       twoRecipientMessages(30),
                       true,
                       40,
                       {{combinedTo(1, 23), 0, "Page 1 of 2", true},
                        {combinedTo(24, 30), 28, "Page 2 of 2", false}}},
        PaginationCase{
            "PerRecipientBreaksInsideAMessage",
            {withRecipients("A", {"a1", "a2"}), withRecipients("B", {"b1", "b2"})},
            false,
            3,
            {{{"a1", "a2", "b1"}, 0, "Page 1 of 2", true}, {{"b2"}, 2, "Page 2 of 2", false}}},
        PaginationCase{"PerRecipientResumesThenGoesOn",
                       {withRecipients("A", {"a1", "a2"}), withRecipients("B", {"b1", "b2"}),
                        withRecipients("C", {"c1"})},
                       false,
                       3,
                       {{{"a1", "a2", "b1"}, 0, "Page 1 of 2", true},
                        {{"b2", "c1"}, 1, "Page 2 of 2", false}}},
        PaginationCase{
            "NoRecipientTakesNoRoom",
            {withRecipients("A", {"a1"}), withRecipients("X", {}), withRecipients("B", {"b1"})},
            false,
            2,
            {{{"a1", "b1"}, 0, "Page 1 of 1", false}}},
        PaginationCase{
            "FirstMessageAlwaysTaken",
            {withRecipients("P", {"p1", "p2", "p3", "p4", "p5"}), withRecipients("Q", {"q1"})},
            true,
            2,
            {{{"p1<br>p2<br>p3<br>p4<br>p5"}, 0, "Page 1 of 2", true},
             {{"q1"}, 1, "Page 2 of 2", false}}},
        PaginationCase{"NoRecipientCombinedWeighsLess",
                       {withRecipients("A", {"a1"}), withRecipients("X", {})},
                       true,
                       2,
                       {{{"a1", ""}, 0, "Page 1 of 1", false}}},
        // A page height below 1 counts as 1 (else every message would be dropped).
        PaginationCase{"ZeroPerPageCountsAsOnePerRecipient",
                       {withRecipients("A", {"a1", "a2"})},
                       false,
                       0,
                       {{{"a1"}, 0, "Page 1 of 2", true}, {{"a2"}, 0, "Page 2 of 2", false}}},
        PaginationCase{"NegativePerPageCountsAsOneCombined",
                       {withRecipients("A", {"a1"}), withRecipients("B", {"b1"})},
                       true,
                       -5,
                       {{{"a1"}, 0, "Page 1 of 2", true}, {{"b1"}, 0, "Page 2 of 2", false}}}),
    [](const ::testing::TestParamInfo<PaginationCase>& info) {
        return std::string(info.param.name);
    });

TEST(Ics309Document, FilteredEntriesTakeNoRoom) {
    std::vector<FixtureMessage> messages = numberedMessages(6, 1);
    // Indexes 0, 2 and 4 are M1, M3 and M5, which leaves M2, M4 and M6 for the Inbox. If the
    // dropped ones still took room, M2 and M4 couldn't share a page of two rows.
    for (int i : {0, 2, 4})
        messages[i].folder = FolderFlag::Drafts;
    MessageList list = makeMessageList(messages);
    ProgramSettings settings = layoutSettings(false, 2);
    settings.folderMask = folderBit(FolderFlag::Inbox);
    std::vector<PageContent> pages = readPages(buildIcs309Document(list, settings));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].to, (std::vector<std::string>{"M2r1", "M4r1"}));
    EXPECT_EQ(pages[1].to, (std::vector<std::string>{"M6r1"}));
    EXPECT_EQ(pages[1].blanks, 1);
}

// An empty communications log is still a form: one page with its header,
// blank rows only and "Page 1 of 1" (it used to be a blank document).
TEST(Ics309Document, NothingToReportGivesOneEmptyForm) {
    ProgramSettings settings = layoutSettings(true, 40);
    settings.icsTaskName = "Drill";
    // No message rows, all 40 rows blank, and no page break.
    const std::vector<PageContent> emptyForm = {{{}, 40, "Page 1 of 1", false}};

    MessageList none = makeMessageList({});
    std::vector<FixtureMessage> messages = numberedMessages(3, 1);
    for (auto& m : messages)
        m.folder = FolderFlag::Drafts;
    MessageList filtered = makeMessageList(messages);
    settings.folderMask = folderBit(FolderFlag::Inbox);

    // No messages at all and none that pass the filter must give the same form.
    for (const MessageList* list : {&none, &filtered}) {
        EXPECT_EQ(countIcs309Pages(*list, settings), 1);
        const std::string doc = buildIcs309Document(*list, settings);
        EXPECT_EQ(readPages(doc), emptyForm);
        EXPECT_NE(doc.find("<b><big>COMMUNICATIONS LOG</big></b>"), std::string::npos);
        EXPECT_NE(doc.find("TASK NAME: Drill</td>"), std::string::npos);
        // The table follows the body tag directly, so no page-break div stands before the only
        // page.
        EXPECT_TRUE(doc.starts_with("<htm><body>\n<table border=\"1\""));
        EXPECT_TRUE(doc.ends_with("</table>\n</table>\n</body></html>\n"));
    }
}

// The window's search narrows the filter further than the settings do.
TEST(Ics309Document, RowsComeFromTheFilterPassedIn) {
    MessageList list = makeMessageList(numberedMessages(4, 1));
    ProgramSettings settings = layoutSettings(true, 2);
    // Starts as the filter the settings would give, so the folder mask changed below is the only
    // difference between the two.
    MessageFilter filter = MessageFilter::fromSettings(settings);
    filter.folderMask = folderBit(FolderFlag::Drafts); // nothing passes
    EXPECT_EQ(readPages(buildIcs309Document(list, settings, filter)),
              (std::vector<PageContent>{{{}, 2, "Page 1 of 1", false}}));
    // The settings themselves are unchanged: four messages at two a page are 2 pages. The next
    // call gets the narrower filter and finds only the empty form.
    EXPECT_EQ(countIcs309Pages(list, settings), 2);
    EXPECT_EQ(countIcs309Pages(list, Ics309Format::fromSettings(settings), filter), 1);
}

// Texts go into the document as the window shows them, in UTF-8: valid UTF-8
// and ASCII keep their bytes, anything else is read as Windows-1252.
TEST(Ics309Document, TextsAreWrittenAsUtf8) {
    // Each recipient is judged by itself, though both end up in one cell. The byte 0xE9 alone
    // isn't valid UTF-8, so it's read as é and written as two bytes; the second recipient is valid
    // and keeps its bytes.
    FixtureMessage m = withRecipients("U", {"caf\xe9@x.org", "\xd0\x9f\xd1\x80"});
    m.sender = "\x93Q\x94\x81";            // Windows-1252 quotes and an unassigned byte
    m.subject = "\xce\x95\xce\xbb & \x80"; // not UTF-8 as a whole: all Windows-1252
    MessageList list = makeMessageList({m});
    ProgramSettings settings = layoutSettings(true, 3);
    settings.icsTaskName = "Caf\xe9";
    settings.icsOperatorName = "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0"; // "Анна"
    // The expected pieces show that one bad byte decides for a whole text: the subject begins with
    // valid UTF-8, but the lone 0x80 at its end makes every byte count as Windows-1252, so the
    // first four become four characters instead of two.
    const std::string doc = buildIcs309Document(list, settings);
    for (const char* piece :
         {">\xe2\x80\x9cQ\xe2\x80\x9d\xc2\x81</td>", ">caf\xc3\xa9@x.org<br>\xd0\x9f\xd1\x80</td>",
          ">\xc3\x8e\xe2\x80\xa2\xc3\x8e\xc2\xbb &amp; \xe2\x82\xac</td>",
          "TASK NAME: Caf\xc3\xa9</td>",
          "RADIO OPERATOR NAME: \xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0</td>"})
        EXPECT_NE(doc.find(piece), std::string::npos) << piece;
}

TEST(Ics309Document, WidthsFollowPageAndColumnWidth) {
    MessageList list = makeMessageList(numberedMessages(1, 1));
    ProgramSettings settings = layoutSettings(true, 2);
    std::string doc = buildIcs309Document(list, settings);
    // From a page of 1200 and columns of 150: the header cells take a third, a half or two thirds
    // of the page (400, 600, 800), TIME is headed one and a half columns wide (225), SUBJECT gets
    // what three columns leave (1200 - 450 = 750), and the page number all but one column (1050).
    for (const std::string& piece : std::vector<std::string>{
             "style=\"font-family:Arial;\"width:1200px;\">",
             "<td width=\"400\"><b><big>COMMUNICATIONS LOG", "<td width=\"400\"><b><big>TASK # ",
             "<td width=\"400\"><table border=\"0\"", "<td width=\"600\">OPERATIONAL PERIOD # ",
             "<td width=\"600\">TASK NAME: ", "<td width=\"800\">RADIO OPERATOR NAME: ",
             "<td width=\"400\">STATION I.D. ",
             "<td style=\"width:225px\" align=\"center\"><b>TIME",
             "<td style=\"width:150px\" align=\"center\"><b>FROM",
             "<td style=\"width:150px\" align=\"center\"><b>TO",
             "<td style=\"width:750px\" align=\"center\"><b>SUBJECT",
             "<tr><td style=\"width:150px;white-space:nowrap\" align=\"right\">",
             "<td style=\"width:750px;white-space:nowrap\">Subject 1</td></font></tr>",
             "<td style=\"width:1050px\">Page 1 of 1</td><td  style=\"width:150px\" "
             "align=\"center\">",
             "<td align=\"right\" style=\"width:1200px\">ICS-309 report generated by Corvane "
             "version " +
                 std::string(kVersionText) + " on "})
        EXPECT_NE(doc.find(piece), std::string::npos) << piece;

    // 1000 can't be divided by three, which shows that fractions are dropped: 333 for a third and
    // 666 for two. SUBJECT shrinks to 1000 - 450 = 550, as the columns keep their width.
    settings.pageWidth = 1000;
    doc = buildIcs309Document(list, settings);
    EXPECT_NE(doc.find("<td width=\"333\"><b><big>COMMUNICATIONS LOG"), std::string::npos);
    EXPECT_NE(doc.find("<td width=\"666\">RADIO OPERATOR NAME: "), std::string::npos);
    EXPECT_NE(doc.find("<td style=\"width:550px\" align=\"center\"><b>SUBJECT"), std::string::npos);
}

TEST(Ics309Document, MessageAndHeaderTextsAreEscaped) {
    FixtureMessage m = withRecipients("E", {"<ops&co>"});
    m.sender = "A&B <x>";
    m.subject = "1 < 2 & 3 > 0";
    MessageList list = makeMessageList({m});
    ProgramSettings settings = layoutSettings(true, 2);
    settings.icsTaskNumber = "<1>";
    settings.icsOperationalPeriod = "a&b";
    settings.icsTaskName = "Flood & Fire";
    settings.icsOperatorName = "Ann <KD2XYZ>";
    settings.icsStationId = "W1AW>";
    std::string doc = buildIcs309Document(list, settings);
    for (const char* piece :
         {">A&amp;B &lt;x&gt;</td>", ">&lt;ops&amp;co&gt;</td>", ">1 &lt; 2 &amp; 3 &gt; 0</td>",
          "TASK # &lt;1&gt;</big>", "OPERATIONAL PERIOD # a&amp;b</td>",
          "TASK NAME: Flood &amp; Fire</td>", "RADIO OPERATOR NAME: Ann &lt;KD2XYZ&gt;</td>",
          "STATION I.D. W1AW&gt;</td>"})
        EXPECT_NE(doc.find(piece), std::string::npos) << piece;
    // The sender's raw text must not appear anywhere else in the document either.
    EXPECT_EQ(doc.find("<x>"), std::string::npos);
}

TEST(Ics309Document, TimeStartingWithABlankGetsNbsp) {
    FixtureMessage m = withRecipients("Z", {"a"});
    // The zero date is written with its year padded to four places, so the text starts with three
    // blanks. HTML would swallow them at the start of a cell; the &nbsp put in front keeps them
    // from being leading blanks.
    m.dateTime = 0;
    MessageList list = makeMessageList({m});
    std::string doc = buildIcs309Document(list, layoutSettings(true, 2));
    EXPECT_NE(doc.find("align=\"right\">&nbsp   0-00-00 00:00Z</td>"), std::string::npos);
}

// The whole document of a tiny store, written out by hand from the templates.
TEST(Ics309Document, GoldenDocument) {
    // Sets the time of DATE PREPARED, TIME PREPARED and the footer, which are all in local time.
    // The message row is in UTC, as its Z shows, because of time mode 1.
    FixedClock clock(utcTime(2024, 3, 15, 18, 30, 0)); // 14:30 in New York (EDT)
    FixtureMessage m = withRecipients("G1", {"a@x.org", "b@x.org"});
    m.dateTime = serialFromDateTime(2024, 3, 15, 14, 5, 0);
    m.sender = "N0CALL";
    m.subject = "Check-in";
    MessageList list = makeMessageList({m});
    // The one message has two recipients and takes 1.703 of the 3 units. The 1.297 left over make
    // the single blank row in the expected text.
    ProgramSettings settings = layoutSettings(true, 3);
    settings.icsTaskNumber = "7";
    settings.icsOperationalPeriod = "2";
    settings.icsTaskName = "Flood & Fire";
    settings.icsOperatorName = "Ann <KD2XYZ>";
    settings.icsStationId = "W1AW";
    // A raw string, so quotes and line feeds count exactly as they stand. It's broken only to put
    // in the version, so that a new version number doesn't change the test.
    const std::string expected = R"html(<htm><body>
<table border="1"  cellspacing="0" cellpadding="0" style="font-family:Arial;"width:1200px;">
<tr><td>
<table border="1"  cellspacing="0" cellpadding="3" frame="void" style="font-family:Arial;"><tr><td width="400"><b><big>COMMUNICATIONS LOG</big></b></td><td width="400"><b><big>TASK # 7</big></b></td><td width="400"><table border="0"  cellspacing="0" cellpadding="3" frame="void" style="font-family:Arial;"><tr><td>DATE PREPARED: 15-Mar-2024</td></tr><tr><td>TIME PREPARED: 14:30</td></tr></table></td>
</tr></table></td></tr>
<tr><td><table border="1"  cellspacing="0" cellpadding="3" frame="void"style="font-family:Arial;">
<tr><td width="600">OPERATIONAL PERIOD # 2</td><td width="600">TASK NAME: Flood &amp; Fire</td></tr></table></td></tr>
<tr><td><table border="1"  cellspacing="0" cellpadding="3" frame="void" style="font-family:Arial;"><tr><td width="800">RADIO OPERATOR NAME: Ann &lt;KD2XYZ&gt;</td><td width="400">STATION I.D. W1AW</td></tr></table></td></tr>
<tr><td align="center" style="background-color:rgb(210,210,210)"><b>LOG</b></td></tr>
<tr><td><table border="1" cellspacing="0" cellpadding="3" style="font-family:Arial;"
<tr><td style="width:225px" align="center"><b>TIME</b></td><td style="width:150px" align="center"><b>FROM</b></td><td style="width:150px" align="center"><b>TO</b></td><td style="width:750px" align="center"><b>SUBJECT</b></td></tr>
<tr><td style="width:150px;white-space:nowrap" align="right">2024-03-15 14:05Z</td><td style="width:150px;white-space:nowrap">N0CALL</td><td style="width:150px;white-space:nowrap">a@x.org<br>b@x.org</td><td style="width:750px;white-space:nowrap">Check-in</td></font></tr>
<tr><td style="width:150px">&nbsp</td><td style="width:150px">&nbsp</td><td style="width:150px">&nbsp</td><td style="width:750px">&nbsp</td></tr>
</table></td></tr>
<tr><td><table border="1"  cellspacing="0" cellpadding="3" frame="void" style="font-family:Arial;"><tr><td style="width:1050px">Page 1 of 1</td><td  style="width:150px" align="center"><b>ICS 309</b></td></tr></table></td></tr>
<tr><td><table border="0" cellspacing="0" cellpadding="1" frame="void" style="font-family:Arial;"><tr><td align="right" style="width:1200px">ICS-309 report generated by Corvane version )html" +
                                 std::string(kVersionText) +
                                 R"html( on 2024-03-15 14:30</td></tr></table></td></tr>
</table>
</table>
</body></html>
)html";
    EXPECT_EQ(buildIcs309Document(list, settings), expected);
}

TEST(ReportBuffer, FormatsEscapesAndGrows) {
    // With no room reserved at the start, the first append already has to make the buffer grow.
    ReportBuffer buffer(0);
    buffer.appendFormatted("<td width=\"%d\">%s</td>", 400, "x");
    std::string longText(5000, 'y');
    buffer.appendFormatted("[%s]", longText.c_str()); // longer than the first formatting try
    buffer.appendEscaped("a&b<c>d");
    EXPECT_EQ(buffer.text(), "<td width=\"400\">x</td>[" + longText + "]a&amp;b&lt;c&gt;d");
    EXPECT_EQ(buffer.takeText(), buffer.text());

    // The template is cut to 790 characters, never inside a conversion.
    ReportBuffer cut;
    // 789 letters and "%d" are 791 characters. A cut at exactly 790 would leave a lone percent
    // sign, so the whole conversion goes, the argument 5 is never used and 789 letters remain.
    std::string format = std::string(789, 't') + "%d";
    cut.appendFormatted(format.c_str(), 5);
    EXPECT_EQ(cut.text(), std::string(789, 't'));
}

} // namespace
} // namespace corvane
