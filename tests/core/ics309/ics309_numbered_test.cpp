/*
 * Checks the numbered ICS 309 form at two levels: the header texts taken from Ics309Pages, and the
 * HTML that buildIcs309Document makes of a whole report. The tests start from numberedSettings,
 * change what a case needs and compare with expected texts. Message rows are read back by logRows
 * and other pieces are counted by count, so the checks depend on the exact markup. One test builds
 * the classic form from the same messages as the measure for rows and pages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "core/ics309/ics309_document.h"
#include "core/ics309/ics309_pages.h"
#include "core/run/ics309_plan.h"
#include "report_fixtures.h"
#include "tz_guard.h"

namespace corvane {
namespace {

using testing::FixedClock;
using testing::FixtureMessage;
using testing::makeMessageList;
using testing::numberedMessages;
using testing::utcTime;

// The common starting point; tests change their own copy. The column width of 150 reappears in the
// cells the document tests search for, and the 40 messages per page in the blank rows of the empty
// form.
ProgramSettings numberedSettings() {
    ProgramSettings s;
    s.formLayout = FormLayout::Numbered;
    s.pageWidth = 1200;
    s.columnWidth = 150;
    s.messagesPerPage = 40;
    s.combineRecipients = true;
    s.timeMode = 1;
    s.folderMask = 255;
    s.noStartLimit = true;
    s.noEndLimit = true;
    s.callSign = "N0CALL";
    return s;
}

// The header is returned by value because the Ics309Pages is a temporary that is gone when the
// statement ends.
Ics309NumberedHeader headerOf(const MessageList& list, const ProgramSettings& s) {
    return Ics309Pages(list, Ics309Format::fromSettings(s), MessageFilter::fromSettings(s))
        .numberedHeader();
}

// Three messages at 12:01, 12:02 and 12:03 UTC on 15 March 2024, newest first,
// so that the span's ends are not simply the list's ends.
MessageList threeMessages() {
    std::vector<FixtureMessage> messages = numberedMessages(3, 1);
    std::reverse(messages.begin(), messages.end());
    return makeMessageList(messages);
}

// Box 4 is the radio operator's name and call sign (the station id only
// where no call sign is set); box 6 the preparer's.
TEST(Ics309NumberedHeader, BoxesOneFourAndSixFromTheHeaderTexts) {
    // The first five fields are settings to try, the last three the box texts expected from them.
    struct Case {
        const char* taskName;
        const char* taskNumber;
        const char* operatorName;
        const char* stationId;
        const char* preparedBy;
        const char* incident;
        const char* radioOperator;
        const char* preparedByBox;
    };
    // Task name and number join as "Flood #7", and either may stand alone. With no operator name
    // the comma goes too, leaving "N0CALL". Box 6 repeats box 4 unless a preparer is set, as in
    // the second case.
    const Case cases[] = {
        {"Flood", "7", "Ann", "W1AW-10", "", "Flood #7", "Ann, N0CALL", "Ann, N0CALL"},
        {"Flood", "", "Ann", "", "Bob, K1ABC", "Flood", "Ann, N0CALL", "Bob, K1ABC"},
        {"", "7", "", "", "", "#7", "N0CALL", "N0CALL"},
        {"", "", "", "EOC", "", "", "N0CALL", "N0CALL"},
    };
    const MessageList list = threeMessages();
    for (const Case& c : cases) {
        ProgramSettings s = numberedSettings();
        s.icsTaskName = c.taskName;
        s.icsTaskNumber = c.taskNumber;
        s.icsOperatorName = c.operatorName;
        s.icsStationId = c.stationId;
        s.icsPreparedBy = c.preparedBy;
        s.icsNetName = "County ARES net";
        Ics309NumberedHeader h = headerOf(list, s);
        EXPECT_EQ(h.incident, c.incident);
        EXPECT_EQ(h.radioOperator, c.radioOperator);
        EXPECT_EQ(h.preparedBy, c.preparedByBox);
        EXPECT_EQ(h.netName, "County ARES net");
        s.callSign.clear();
        h = headerOf(list, s);
        // An empty station id is skipped because searching for an empty text always succeeds and
        // would prove nothing.
        if (*c.stationId != '\0') {
            EXPECT_NE(h.radioOperator.find(c.stationId), std::string::npos) << h.radioOperator;
        }
    }
}

// Box 2: the limits in force, each replaced by the first or last message's
// time where it is off, in the report's time mode.
TEST(Ics309NumberedHeader, BoxTwoFollowsTheLimits) {
    testing::TzGuard zone("America/New_York"); // EDT, UTC-4, on 15 March 2024
    struct Case {
        int32_t timeMode;
        bool noStart, noEnd;
        const char* period;
        const char* from;
        const char* to;
    };
    // Message times are converted to the report's zone and limits are not: 12:03 UTC reads 08:03
    // in New York, while the 06:00 limit reads 06:00 in both modes. A period text follows the To
    // time in brackets, and a blank one leaves no brackets behind.
    const Case cases[] = {
        {1, true, true, "", "From: 2024-03-15 12:01Z", "To: 2024-03-15 12:03Z"},
        {2, true, true, "", "From: 2024-03-15 08:01", "To: 2024-03-15 08:03"},
        {1, false, false, "2", "From: 2024-03-15 06:00Z", "To: 2024-03-16 18:30Z (2)"},
        {2, false, true, "Day 1", "From: 2024-03-15 06:00", "To: 2024-03-15 08:03 (Day 1)"},
        {1, true, false, "", "From: 2024-03-15 12:01Z", "To: 2024-03-16 18:30Z"},
    };
    const MessageList list = threeMessages();
    for (const Case& c : cases) {
        ProgramSettings s = numberedSettings();
        s.timeMode = c.timeMode;
        s.noStartLimit = c.noStart;
        s.noEndLimit = c.noEnd;
        s.startLimit = serialFromDateTime(2024, 3, 15, 6, 0, 0);
        s.endLimit = serialFromDateTime(2024, 3, 16, 18, 30, 0);
        s.icsOperationalPeriod = c.period;
        const Ics309NumberedHeader h = headerOf(list, s);
        EXPECT_EQ(h.periodFrom, c.from) << c.timeMode << c.noStart << c.noEnd;
        EXPECT_EQ(h.periodTo, c.to) << c.timeMode << c.noStart << c.noEnd;
    }
    // No message and no limit: nothing to show but the labels.
    const Ics309NumberedHeader empty = headerOf(makeMessageList({}), numberedSettings());
    EXPECT_EQ(empty.periodFrom, "From: ");
    EXPECT_EQ(empty.periodTo, "To: ");
}

// The rows of the message table, each as its cells' texts.
std::vector<std::vector<std::string>> logRows(const std::string& document) {
    // Only a line that is wholly one row of the log matches, so header lines and blank rows are
    // passed over. This group is greedy and runs to the end of the last cell; the cell pattern
    // below is lazy and stops at the first closing tag.
    static const std::regex row("<tr><td style=\"width:\\d+px;word-wrap:break-word\" "
                                "align=\"right\">(.*)</td></tr>");
    static const std::regex cell("<td[^>]*>(.*?)</td>");
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    while (pos < document.size()) {
        // The document has to end with a line break, as BoxesTitlesAndEscapedTexts checks, because
        // each step moves pos past the next one found.
        const std::size_t end = document.find('\n', pos);
        const std::string line = document.substr(pos, end - pos);
        pos = end + 1;
        if (!std::regex_match(line, row))
            continue;
        std::vector<std::string> cells;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), cell);
             it != std::sregex_iterator(); ++it)
            cells.push_back((*it)[1]);
        rows.push_back(cells);
    }
    return rows;
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// Same rows on the same pages as the classic form, in six columns.
TEST(Ics309NumberedDocument, RowsAndPagesAreTheClassicForms) {
    FixedClock clock(utcTime(2024, 3, 20, 9, 5, 0));
    for (bool combine : {true, false}) {
        for (int32_t perPage : {3, 40}) {
            const MessageList list = makeMessageList(numberedMessages(9, 2));
            ProgramSettings s = numberedSettings();
            s.combineRecipients = combine;
            s.messagesPerPage = perPage;
            const std::string numbered = buildIcs309Document(list, s);
            s.formLayout = FormLayout::Classic;
            const std::string classic = buildIcs309Document(list, s);

            // s is set to Classic by now, so the numbered document is held to the classic form's
            // page count.
            const int pages = countIcs309Pages(list, s);
            EXPECT_EQ(count(numbered, "Page "), pages);
            for (int p = 1; p <= pages; ++p)
                EXPECT_EQ(count(numbered, "Page " + std::to_string(p) + " of " +
                                              std::to_string(pages) + "</td>"),
                          1);
            EXPECT_EQ(count(numbered, "PAGE-BREAK-AFTER"), pages - 1);
            // The test takes four blank cells of the column width as one filler row on the
            // numbered form and three on the classic one, so the divisions compare rows, not
            // cells. The two forms spell the blank differently, so the searched pieces cannot be
            // swapped.
            EXPECT_EQ(count(numbered, "<td style=\"width:150px\">&nbsp;</td>") / 4,
                      count(classic, "<td style=\"width:150px\">&nbsp</td>") / 3);

            const auto rows = logRows(numbered);
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(count(classic, "</font></tr>")));
            for (const auto& cells : rows) {
                ASSERT_EQ(cells.size(), 6u);
                // time, FROM call sign, FROM Msg #, TO, TO Msg # (blank), message
                const std::string id = cells[1].substr(1); // S3 sent M3
                // This works for single-digit ids only: message 3 is at 12:03, but a tenth would
                // give 12:010. The fixture must therefore stay at nine messages or fewer.
                EXPECT_EQ(cells[0], "2024-03-15 12:0" + id + "Z");
                EXPECT_EQ(cells[2], "M" + id);
                if (combine)
                    EXPECT_EQ(cells[3], "M" + id + "r1<br>M" + id + "r2");
                else
                    EXPECT_TRUE(cells[3] == "M" + id + "r1" || cells[3] == "M" + id + "r2");
                EXPECT_EQ(cells[4], "&nbsp;");
                EXPECT_EQ(cells[5], "Subject " + id);
            }
        }
    }
}

TEST(Ics309NumberedDocument, BoxesTitlesAndEscapedTexts) {
    // The rows are in UTC here, yet box 7 shows local time: the clock's 09:05 UTC is 05:05 in New
    // York. Without the guard the expected text would hang on the machine's zone.
    testing::TzGuard zone("America/New_York");
    FixedClock clock(utcTime(2024, 3, 20, 9, 5, 0));
    std::vector<FixtureMessage> messages = numberedMessages(2, 1);
    messages[0].subject = "Fuel & water <20%>";
    messages[0].sender = "\xC9quipe"; // Windows-1252, shown as UTF-8
    messages[0].id = "A<B>&C";
    const MessageList list = makeMessageList(messages);
    ProgramSettings s = numberedSettings();
    s.icsTaskName = "Flood & Fire";
    s.icsTaskNumber = "24-0017";
    s.icsNetName = "<Net> & more";
    s.icsOperatorName = "Ann";
    s.icsPreparedBy = "Bob \xE9"; // Windows-1252 é
    const std::string doc = buildIcs309Document(list, s);

    // The report has one page, so each piece must occur exactly once. The angle brackets around
    // some pieces tie them to the whole text of an element rather than to a word within a longer
    // one.
    for (const char* piece : {"COMMUNICATIONS LOG",
                              "1. Incident Name (and activation number)",
                              "2. Operational Period (Date/Time)",
                              "3. Radio Net Name (for net control) or Position/Tactical Call",
                              "4. Radio Operator (Name, Call Sign)",
                              "5. Communications Log",
                              "6. Prepared By (Name, Call Sign)",
                              "7. Date &amp; Time Prepared",
                              ">8.<",
                              "Time (24:00)",
                              ">Message<",
                              ">FROM<",
                              ">TO<",
                              "<b>ICS 309</b>",
                              "Flood &amp; Fire #24-0017",
                              "&lt;Net&gt; &amp; more",
                              "Ann, N0CALL",
                              "Bob \xC3\xA9",
                              "Fuel &amp; water &lt;20%&gt;",
                              "\xC3\x89quipe",
                              "A&lt;B&gt;&amp;C",
                              "</small><br>2024-03-20 05:05</td>", // box 7, ISO as the rows
                              "Page 1 of 1",
                              "report generated by Corvane version "})
        EXPECT_EQ(count(doc, piece), 1) << piece;
    EXPECT_EQ(count(doc, ">Call Sign/ID<"), 2);
    EXPECT_EQ(count(doc, ">Msg #<"), 2);
    EXPECT_TRUE(doc.starts_with("<html>"));
    EXPECT_TRUE(doc.ends_with("</body></html>\n"));
    // Nothing of the classic form's header.
    EXPECT_EQ(doc.find("TASK #"), std::string::npos);
    EXPECT_EQ(doc.find("STATION I.D."), std::string::npos);
}

TEST(Ics309NumberedDocument, EmptySelectionIsOneEmptyForm) {
    const std::string doc = buildIcs309Document(makeMessageList({}), numberedSettings());
    EXPECT_EQ(count(doc, "Page 1 of 1"), 1);
    EXPECT_EQ(count(doc, "PAGE-BREAK-AFTER"), 0);
    // Counting a row's opening together with its first cell counts rows, not cells: one page of
    // the 40 set in numberedSettings, all blank.
    EXPECT_EQ(count(doc, "<tr><td style=\"width:150px\">&nbsp;</td>"), 40);
    EXPECT_TRUE(logRows(doc).empty());
}

// In local time the Time heading names the zone when every message has one
// offset; across a summer-time change each time names its own.
TEST(Ics309NumberedHeader, LocalTimesNameTheirZone) {
    testing::TzGuard zone("America/New_York");
    ProgramSettings s = numberedSettings();
    s.timeMode = 2;
    // The header holds the break inside the heading as the character U+2028, and the document
    // writes it as an HTML line break.
    EXPECT_EQ(headerOf(threeMessages(), s).timeHeading, "Time (24:00)\u2028UTC-04:00");
    EXPECT_EQ(count(buildIcs309Document(threeMessages(), s), "Time (24:00)<br>UTC-04:00"), 1);
    std::vector<FixtureMessage> change = numberedMessages(2, 1);
    // Fixture times are UTC, and New York's clocks change at 07:00 UTC that day. The two messages
    // are one hour apart, yet their local times read 01:30 and 03:30.
    change[0].dateTime = serialFromDateTime(2024, 3, 10, 6, 30, 0); // 01:30 EST
    change[1].dateTime = serialFromDateTime(2024, 3, 10, 7, 30, 0); // 03:30 EDT
    const MessageList list = makeMessageList(change);
    const Ics309NumberedHeader across = headerOf(list, s);
    // With two offsets in one list no single zone fits the heading, so zonePerRow is set and the
    // rows name the zone instead.
    EXPECT_EQ(across.timeHeading, "Time (24:00)");
    EXPECT_TRUE(across.zonePerRow);
    const std::string doc = buildIcs309Document(list, s);
    EXPECT_EQ(count(doc, "2024-03-10 01:30 UTC-05:00"), 1) << doc;
    EXPECT_EQ(count(doc, "2024-03-10 03:30 UTC-04:00"), 1);
    s.timeMode = 1; // UTC: the times say "Z"
    EXPECT_EQ(headerOf(list, s).timeHeading, "Time (24:00)");
}

} // namespace
} // namespace corvane
