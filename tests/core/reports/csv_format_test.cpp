// The CSV log's choices: encoding, delimiter, columns, and the formula rule
// on every line of a field.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/log/activity_log.h"
#include "core/reports/csv_log.h"
#include "core/text/store_text.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::FixtureMessage;
using testing::makeMessageList;
using testing::readFile;
using testing::TempFolder;

// Serials count seconds in UTC. Every message built below starts out at this one instant, so the
// date cells of the expected rows stay the same from case to case and only the cell under test
// varies.
const DateSerial kSpring = serialFromDateTime(2024, 3, 15, 14, 5, 0);

// Builds an Inbox message at kSpring unless a folder is given. A test that needs another instant
// sets dateTime on the result, as DateTextsOfManyInstants does.
FixtureMessage message(std::string id, std::string sender, std::vector<std::string> recipients,
                       std::string subject, FolderFlag folder = FolderFlag::Inbox) {
    FixtureMessage m;
    m.id = std::move(id);
    m.dateTime = kSpring;
    m.sender = std::move(sender);
    m.subject = std::move(subject);
    m.recipients = std::move(recipients);
    m.folder = folder;
    return m;
}

// Joins the rows of the messages in list order, without the header line. One writer serves the
// whole list, so whatever it keeps between rows is exercised too. No folder or date filter runs
// here: a message in the Outbox still gives its row.
std::string rowsOf(const std::vector<FixtureMessage>& messages, const CsvFormat& format) {
    MessageList list = makeMessageList(messages);
    CsvRowWriter writer(format);
    std::string out;
    for (const MessageEntry& entry : list)
        writer.append(out, list, entry);
    return out;
}

// Time mode 1 makes the Date column UTC, with a Z at its end. The encoding is left at the default
// of CsvFormat, and tests that want another one set it afterwards.
CsvFormat formatOf(CsvDelimiter delimiter, CsvColumns columns = defaultCsvColumns(),
                   bool combine = true) {
    CsvFormat format;
    format.delimiter = delimiter;
    format.columns = std::move(columns);
    format.combineRecipients = combine;
    format.timeMode = 1;
    return format;
}

// Header names are written bare, joined by the delimiter and ended with CR LF. The byte order mark
// belongs to the header and appears for Utf8Bom only, so going back to plain Utf8 must drop it
// again.
TEST(CsvHeader, NamesTheChosenColumnsWithTheDelimiter) {
    EXPECT_EQ(csvHeader(CsvFormat{}), "Date,ShortDate,From,To,Subject,MessageID\r\n");
    CsvFormat format = formatOf(CsvDelimiter::Semicolon,
                                {CsvColumn::Folder, CsvColumn::DateUtc, CsvColumn::RecipientCount});
    EXPECT_EQ(csvHeader(format), "Folder;DateUTC;RecipientCount\r\n");
    format.delimiter = CsvDelimiter::Tab;
    format.encoding = CsvEncoding::Utf8Bom;
    // The literal is split after the mark because a hex escape takes every hex digit that follows:
    // written in one piece, the F of "Folder" would become part of the last escape.
    EXPECT_EQ(csvHeader(format), "\xEF\xBB\xBF"
                                 "Folder\tDateUTC\tRecipientCount\r\n");
    format.encoding = CsvEncoding::Utf8;
    EXPECT_EQ(csvHeader(format), "Folder\tDateUTC\tRecipientCount\r\n");
}

// One set of messages with the format to write them in. The name becomes part of the test's name,
// so it may hold only letters, digits and underscores and must be unique within its suite. The
// expected text is the rows alone, without the header.
struct FormatCase {
    const char* name;
    CsvFormat format;
    std::vector<FixtureMessage> messages;
    std::string expected;
};

// GoogleTest finds this overload through the namespace of FormatCase, so it has to stay beside the
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// Shared by the two instantiations below, one for the format choices and one for line breaks
// inside fields.
class CsvFormatRowsTest : public ::testing::TestWithParam<FormatCase> {};

// Compares whole rows byte for byte, so a changed quote, delimiter or line end fails the case.
TEST_P(CsvFormatRowsTest, RowsAsChosen) {
    EXPECT_EQ(rowsOf(GetParam().messages, GetParam().format), GetParam().expected);
}

// The Date cell of kSpring in time mode 1, which is also its DateUtc cell. It is a macro because
// the expected texts are built by joining adjacent string literals, which a constant could not
// take part in.
#define HEAD_UTC "\"2024-03-15 14:05Z\""
// Text cells are always quoted, so the "a;b" of joined recipients does no harm beside a semicolon
// delimiter; MessageID and RecipientCount are bare. With one row per recipient, the count is still
// that of the whole message: {"a", "=b"} gives two rows that both say 2, and "=b" gets its
// apostrophe because it now starts a cell. A message without recipients, like M2 in the last case,
// gives no row in that mode.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvFormatRowsTest,
    ::testing::Values(
        // The bare MessageID is quoted when it holds the delimiter; the
        // comma alone no longer needs it with a semicolon.
        FormatCase{
            "Semicolon",
            formatOf(CsvDelimiter::Semicolon),
            {message("A;B", "N0CALL", {"a", "b"}, "x, y; z"), message("A,B", "N0CALL", {}, "s")},
            HEAD_UTC ";\"202403151405\";\"N0CALL\";\"a;b\";\"x, y; z\";\"A;B\"\r\n" HEAD_UTC
                     ";\"202403151405\";\"N0CALL\";\"\";\"s\";A,B\r\n"},
        FormatCase{"Tab",
                   formatOf(CsvDelimiter::Tab),
                   {message("A\tB", "N0CALL", {"a"}, "x\ty")},
                   HEAD_UTC "\t\"202403151405\"\t\"N0CALL\"\t\"a\"\t\"x\ty\"\t\"A\tB\"\r\n"},
        FormatCase{"SubsetAndOrder",
                   formatOf(CsvDelimiter::Comma,
                            {CsvColumn::Subject, CsvColumn::MessageId, CsvColumn::Date}),
                   {message("M1", "N0CALL", {"a"}, "s")},
                   "\"s\",M1," HEAD_UTC "\r\n"},
        FormatCase{"NewColumns",
                   formatOf(CsvDelimiter::Comma,
                            {CsvColumn::Folder, CsvColumn::DateUtc, CsvColumn::RecipientCount}),
                   {message("M1", "N0CALL", {"a", "b", "c"}, "s", FolderFlag::SentItems),
                    message("M2", "N0CALL", {}, "s", FolderFlag::Outbox)},
                   "\"Sent\"," HEAD_UTC ",3\r\n\"Outbox\"," HEAD_UTC ",0\r\n"},
        // One row per recipient with To in the middle of a chosen order.
        FormatCase{"PerRecipientToInTheMiddle",
                   formatOf(CsvDelimiter::Semicolon,
                            {CsvColumn::MessageId, CsvColumn::To, CsvColumn::RecipientCount},
                            false),
                   {message("M1", "N0CALL", {"a", "=b"}, "s")},
                   "M1;\"a\";2\r\nM1;\"'=b\";2\r\n"},
        // Without a To column each recipient still gives its row.
        FormatCase{"PerRecipientWithoutTo",
                   formatOf(CsvDelimiter::Comma, {CsvColumn::MessageId}, false),
                   {message("M1", "N0CALL", {"a", "b"}, "s"), message("M2", "N0CALL", {}, "s")},
                   "M1\r\nM1\r\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A bare CR or LF inside a store text (a Pat Mid: line may hold one) must not
// break the row, nor slip a formula past the apostrophe on the next line.
INSTANTIATE_TEST_SUITE_P(
    CsvLineBreaks, CsvFormatRowsTest,
    ::testing::Values(
        FormatCase{"MessageIdWithCarriageReturn",
                   formatOf(CsvDelimiter::Comma, {CsvColumn::MessageId, CsvColumn::Subject}),
                   {message("ABC\r=2+5+cmd|' /C calc'!A0", "N0CALL", {"a"}, "s")},
                   "\"ABC\r'=2+5+cmd|' /C calc'!A0\",\"s\"\r\n"},
        FormatCase{"MessageIdWithLineFeedAndTab",
                   formatOf(CsvDelimiter::Comma, {CsvColumn::MessageId}),
                   {message("X\n\t=1", "N0CALL", {"a"}, "s"), message("\r\n@A", "N0CALL", {}, "s")},
                   "\"X\n'\t=1\"\r\n\"'\r\n'@A\"\r\n"},
        FormatCase{"SubjectLines",
                   formatOf(CsvDelimiter::Comma, {CsvColumn::Subject}),
                   {message("M", "N0CALL", {"a"}, "Sub\n=1+1\r@SUM(A1)\r\n-2\n\nplain - text")},
                   "\"Sub\n'=1+1\r'@SUM(A1)\r\n'-2\n\nplain - text\"\r\n"},
        FormatCase{"SenderAndRecipients",
                   formatOf(CsvDelimiter::Comma, {CsvColumn::From, CsvColumn::To}),
                   {message("M", "K1\n+1", {"a\r-1", "b"}, "s")},
                   "\"K1\n'+1\",\"a\r'-1;b\"\r\n"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });
#undef HEAD_UTC

// The encodings on the stores Corvane reads: an RMS Express store in the
// Windows code page, a Pat mailbox (its RFC 2047 subjects already decoded to
// UTF-8), and a store that mixes both.
struct StoreTexts {
    // Shown in the trace of a failing combination, together with the encoding's name.
    const char* name;
    std::vector<FixtureMessage> messages;
};

// The Mixed store holds one text of each kind side by side, so decoding has to be decided text by
// text and not once for the whole store.
std::vector<StoreTexts> storesToEncode() {
    // These are Windows-1252 bytes: F1, D6 and DC are accented letters, 96 is an en dash and 80
    // the euro sign. The subject is split after DC because the b of "bung" is a hex digit and
    // would be read into the escape.
    const FixtureMessage windows = message("W1", "Se\xF1or", {"K\xD6LN", "N0CALL"},
                                           "\xDC"
                                           "bung \x96 Nord \x80");
    const FixtureMessage pat = message("P1", "N2CALL", {"N0CALL"},
                                       "Relev\xC3\xA9 m\xC3\xA9t\xC3\xA9o \xE2\x80\x94 poste 2");
    const FixtureMessage cyrillic =
        message("P2", "N3CALL", {"N0CALL"}, "\xD0\xA3\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x8F");
    return {{"Windows1252", {windows}}, {"Pat", {pat, cyrillic}}, {"Mixed", {windows, pat}}};
}

// Runs three stores through three encodings. The expected rows are put together from the fixture
// texts: unchanged bytes for Stored, and decodeStoreText applied to each text for the two UTF-8
// choices.
TEST(CsvEncoding, EachChoiceOnEachKindOfStore) {
    const CsvColumns columns{CsvColumn::From, CsvColumn::To, CsvColumn::Subject};
    for (const StoreTexts& store : storesToEncode()) {
        for (CsvEncoding encoding :
             {CsvEncoding::Stored, CsvEncoding::Utf8, CsvEncoding::Utf8Bom}) {
            // The encoding's value serves as the index into csvEncodingWords, so the words must
            // stand in the order of the enum.
            SCOPED_TRACE(std::string(store.name) + " " +
                         std::string(csvEncodingWords()[static_cast<std::size_t>(encoding)]));
            CsvFormat format = formatOf(CsvDelimiter::Comma, columns);
            format.encoding = encoding;
            const std::string rows = rowsOf(store.messages, format);
            const bool decoded = encoding != CsvEncoding::Stored;
            std::string expected;
            // Each recipient goes through this separately, before the joining, just as the sender
            // and the subject do.
            const auto text = [&](const std::string& bytes) {
                return decoded ? decodeStoreText(bytes) : bytes;
            };
            for (const FixtureMessage& m : store.messages) {
                std::string to;
                for (const std::string& r : m.recipients)
                    to += (to.empty() ? "" : ";") + text(r);
                // Cells are wrapped in quotes and nothing more. That is enough only while no
                // fixture text holds a quote or has a line that starts like a formula; such a text
                // would need its doubling or apostrophe added here.
                expected +=
                    "\"" + text(m.sender) + "\",\"" + to + "\",\"" + text(m.subject) + "\"\r\n";
            }
            EXPECT_EQ(rows, expected);
            // Stored rows are left out of the UTF-8 check because the Windows bytes pass through
            // unchanged, and DC followed by a plain b is not valid UTF-8.
            if (decoded) {
                EXPECT_TRUE(isValidUtf8(rows));
                EXPECT_EQ(csvHeader(format).starts_with("\xEF\xBB\xBF"),
                          encoding == CsvEncoding::Utf8Bom);
            }
        }
    }
    // What the window shows, spelled out for the Windows-1252 texts.
    CsvFormat format = formatOf(CsvDelimiter::Comma, {CsvColumn::Subject});
    format.encoding = CsvEncoding::Utf8;
    // The loop above takes its expectation from decodeStoreText itself, so a wrong decoding would
    // agree with itself. Here the bytes are fixed: DC becomes C3 9C, 96 becomes E2 80 93 and 80
    // becomes E2 82 AC. It relies on the Windows store being first in the list.
    EXPECT_EQ(rowsOf({storesToEncode()[0].messages[0]}, format),
              "\"\xC3\x9C"
              "bung \xE2\x80\x93 Nord \xE2\x82\xAC\"\r\n");
}

// A formula made of decoded text is caught too: the apostrophe rule runs on
// the text as written.
TEST(CsvEncoding, FormulaRuleAfterDecoding) {
    CsvFormat format = formatOf(CsvDelimiter::Comma, {CsvColumn::Subject});
    format.encoding = CsvEncoding::Utf8;
    // C4 is decoded to C3 84 and the line break is kept, so both the start of the cell and the
    // line after CR LF get an apostrophe.
    EXPECT_EQ(rowsOf({message("M", "N0CALL", {}, "=\xC4\r\n+1")}, format),
              "\"'=\xC3\x84\r\n'+1\"\r\n");
}

// Goes through the settings and a real file instead of the row writer. With encoding, delimiter
// and columns left at their defaults, the subject byte DC reaches the file as it is.
TEST(CsvEncoding, FileStartsWithTheMarkAndKeepsTheDefaultBytes) {
    TempFolder folder;
    openActivityLog(folder.folder());
    MessageList list = makeMessageList({message("M1", "N0CALL", {"a"}, "\xDC")});
    ProgramSettings settings;
    settings.timeMode = 1;
    settings.folderMask = 255;
    settings.noStartLimit = settings.noEndLimit = true;
    const std::string path = folder.file("log.csv");
    ASSERT_TRUE(writeCsvLog(path, list, settings).ok);
    const std::string stored = readFile(path);
    EXPECT_EQ(stored, "Date,ShortDate,From,To,Subject,MessageID\r\n"
                      "\"2024-03-15 14:05Z\",\"202403151405\",\"N0CALL\",\"a\",\"\xDC\",M1\r\n");
    // The second run writes to the same path and must replace the first file, not add to it. The
    // mark, the semicolons and the decoded subject all have to show up together.
    settings.csvEncoding = CsvEncoding::Utf8Bom;
    settings.csvDelimiter = CsvDelimiter::Semicolon;
    ASSERT_TRUE(writeCsvLog(path, list, settings).ok);
    EXPECT_EQ(readFile(path),
              "\xEF\xBB\xBF"
              "Date;ShortDate;From;To;Subject;MessageID\r\n"
              "\"2024-03-15 14:05Z\";\"202403151405\";\"N0CALL\";\"a\";\"\xC3\x9C\";"
              "M1\r\n");
    closeActivityLog();
}

// The date texts are kept per instant: rows of many instants in any order,
// local time across a change of daylight-saving time, get each its own.
TEST(CsvRowWriter, DateTextsOfManyInstants) {
    // Multiplying by 7919 and taking the remainder by 5000 scatters the minutes: 0, 2919, 838 and
    // so on. The two numbers share no factor, so the first 5000 messages hit each minute once and
    // the last 1000 repeat earlier ones. The span is a little over 83 hours, with the change two
    // hours after its start.
    std::vector<FixtureMessage> messages;
    const DateSerial start = serialFromDateTime(2024, 3, 10, 5, 0, 0); // US change at 7:00 UTC
    for (int i = 0; i < 6000; ++i) {
        FixtureMessage m = message("M", "N0CALL", {}, "s");
        m.dateTime = start + 60.0 * ((i * 7919) % 5000);
        messages.push_back(m);
    }
    CsvFormat format =
        formatOf(CsvDelimiter::Comma, {CsvColumn::Date, CsvColumn::ShortDate, CsvColumn::DateUtc});
    // Time mode 2 makes Date and ShortDate local, while DateUtc stays in UTC.
    format.timeMode = 2;
    MessageList list = makeMessageList(messages);
    // One writer has to serve all the rows: a new one for each row would have no kept date texts
    // to mix up.
    CsvRowWriter writer(format);
    for (const MessageEntry& entry : list) {
        std::string row;
        writer.append(row, list, entry);
        // The short date is worked out here without the writer: the day from splitDate, hour and
        // minute from the local serial plus 0.4 s. The instants are whole minutes, so the rounding
        // never moves one. In US Eastern time the first instant, 05:00 UTC, gives 202403100000,
        // and 07:00 UTC gives 202403100300 because the clock skips an hour.
        const DateSerial local = utcToLocal(entry.dateTime);
        int32_t y = 0, mo = 0, d = 0;
        splitDate(local, y, mo, d);
        char shortDate[16];
        std::snprintf(shortDate, sizeof shortDate, "%04d%02d%02d%02d%02d", y, mo, d,
                      static_cast<int>(std::fmod((local + 0.4) / 3600, 24)),
                      static_cast<int>(std::fmod((local + 0.4) / 60, 60)));
        // An assertion that ends the test at the first wrong row, so one fault does not print
        // thousands of failures.
        ASSERT_EQ(row, "\"" + formatEntryTime(entry.dateTime, 2) + "\",\"" + shortDate + "\",\"" +
                           formatEntryTime(entry.dateTime, 1) + "\"\r\n");
    }
}

} // namespace
} // namespace corvane
