/*
 * Checks the text side of the settings record: settingsAsText turns a ProgramSettings into an
 * ordered list of name and text pairs, and setSettingFromText parses one named value back into it.
 * Printed order, accepted spellings and exact refusal messages are pinned here, so a change to the
 * field table shows up as a failed comparison. A refused value has to leave the record as it was
 * and fill the error text. The later tests walk settingFields() itself, print control characters
 * that were put straight into the record, and read printed doubles back.
 */
#include "core/settings/settings_fields.h"

#include "core/settings/settings_table.h"

#include <cctype>
#include <charconv>
#include <map>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Gives lookup by name to tests that don't care about order. The map sorts its keys and a repeated
// name would overwrite the earlier one, so order and count are checked on the list from
// settingsAsText instead.
std::map<std::string, std::string> asMap(const ProgramSettings& s) {
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : settingsAsText(s))
        fields[name] = value;
    return fields;
}

TEST(SettingsAsText, EveryFieldInDeclarationOrder) {
    ProgramSettings s;
    // An eighth has an exact binary form and 0.1 has none, yet both must print in their short
    // form: 0.1 and not a long run of digits near it.
    s.startLimit = 63870000000.125;
    s.endLimit = 0.1;
    const auto fields = settingsAsText(s);
    // The expected names in printing order. A setting added to the table needs its name here at
    // the same position, or the count below fails first.
    const char* names[] = {"callSign",
                           "programFolder",
                           "configPath",
                           "installFolder",
                           "icsPdfPath",
                           "csvPath",
                           "installFolderHistory",
                           "startLimit",
                           "noStartLimit",
                           "endLimit",
                           "timeMode",
                           "noEndLimit",
                           "folderMask",
                           "columnWidths",
                           "listSortKey",
                           "pageWidth",
                           "columnWidth",
                           "reservedLayoutValue",
                           "messagesPerPage",
                           "combineRecipients",
                           "icsTaskNumber",
                           "icsOperationalPeriod",
                           "icsTaskName",
                           "icsOperatorName",
                           "icsStationId",
                           "openPdfAfter",
                           "openCsvAfter",
                           "paperSize",
                           "pdfEngine",
                           "windowLeft",
                           "windowTop",
                           "windowWidth",
                           "windowHeight",
                           "formLayout",
                           "icsNetName",
                           "icsPreparedBy",
                           "csvEncoding",
                           "csvDelimiter",
                           "csvColumns",
                           "omitServiceMessages",
                           "stationNumbers",
                           "stationNumberPrefix",
                           "showJournal"};
    // Has to be an ASSERT: the loop indexes names by the size of fields, so a longer list would
    // read past the end of the array.
    ASSERT_EQ(fields.size(), std::size(names));
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].first, names[i]);
    // The map is a snapshot and must be built again after s changes, as is done below. Indexing it
    // with a name that isn't there yields an empty text, which then fails the comparison instead
    // of throwing.
    auto map = asMap(s);
    EXPECT_EQ(map["installFolderHistory"], "(none)");
    EXPECT_EQ(map["startLimit"], "63870000000.125");
    EXPECT_EQ(map["endLimit"], "0.1");
    EXPECT_EQ(map["columnWidths"], "43,107,135,135,400");
    EXPECT_EQ(map["noStartLimit"], "1");
    EXPECT_EQ(map["folderMask"], "15");
    EXPECT_EQ(map["paperSize"], "a4");
    EXPECT_EQ(map["pdfEngine"], "auto");
    EXPECT_EQ(map["windowWidth"], "0");
    EXPECT_EQ(map["formLayout"], "classic");
    EXPECT_EQ(map["csvEncoding"], "stored");
    EXPECT_EQ(map["csvDelimiter"], "comma");
    EXPECT_EQ(map["csvColumns"], "Date,ShortDate,From,To,Subject,MessageID");
    // Line ends between folders print as a backslash and an n, so the history stays on one line.
    // The mask with all 32 bits set must print as 4294967295 and not as -1.
    s.installFolderHistory = "/a\n/b\n";
    s.folderMask = 0xFFFFFFFF;
    map = asMap(s);
    EXPECT_EQ(map["installFolderHistory"], "/a\\n/b\\n");
    EXPECT_EQ(map["folderMask"], "4294967295");
}

TEST(SetSettingFromText, AcceptedValues) {
    // One record serves all the rows, so values pile up from row to row. The checks after the loop
    // rely on this: they read fields that no later row sets again.
    ProgramSettings s;
    std::string error;
    // Over-long plain text is cut, while paths are taken whole: the 16 characters of the call sign
    // become 14 in upper case, but a path must fit in 299 bytes. For the history that limit holds
    // per folder, since the row with a 299-byte first folder is longer than 299 bytes in total and
    // still passes.
    struct {
        const char* name;
        // A date limit may be typed as a date or as a plain number of seconds. 63940067940 is
        // 740047 days of 86400 seconds plus 7140 seconds, and 7140 seconds is 01:59. Column names
        // may have spaces around them and any letter case; they print back in the table's
        // spelling.
        std::string value;
        // Null where the printed text isn't compared in the loop, as for the 120-character texts,
        // whose shortened form is checked afterwards.
        const char* shown;
    } cases[] = {
        {"callSign", "n0call-123456789", "N0CALL-1234567"},
        {"timeMode", "1", "1"},
        {"folderMask", "4294967295", "4294967295"},
        {"pageWidth", "-3", "-3"},
        {"noStartLimit", "0", "0"},
        {"combineRecipients", "0", "0"},
        {"startLimit", "2026-03-08 01:59", "63940067940"},
        {"endLimit", "63908632740.5", "63908632740.5"},
        {"columnWidths", "1,2,3,4,-5", "1,2,3,4,-5"},
        {"icsTaskName", std::string(120, 't'), nullptr},
        {"csvPath", "/x/y.csv", "/x/y.csv"},
        {"csvPath", "/" + std::string(298, 'p'), nullptr}, // exactly fits
        {"installFolderHistory", "/" + std::string(298, 'h') + "\\n/b\\n", nullptr},
        {"paperSize", "LETTER", "letter"},
        {"paperSize", "a4", "a4"},
        {"paperSize", "Letter", "letter"},
        {"pdfEngine", "Converter", "converter"},
        {"pdfEngine", "BUILTIN", "builtin"},
        {"pdfEngine", "auto", "auto"},
        {"windowLeft", "-1920", "-1920"},
        {"windowTop", "35", "35"},
        {"windowWidth", "0", "0"},
        {"windowHeight", "768", "768"},
        {"formLayout", "Numbered", "numbered"},
        {"formLayout", "classic", "classic"},
        {"icsNetName", "County <net> & more", "County <net> & more"},
        {"icsPreparedBy", std::string(120, 'p'), nullptr},
        {"messagesPerPage", "1", "1"},
        {"messagesPerPage", "1000", "1000"},
        {"messagesPerPage", "40", "40"},
        {"csvEncoding", "UTF8-BOM", "utf8-bom"},
        {"csvEncoding", "utf8", "utf8"},
        {"csvEncoding", "stored", "stored"},
        {"csvDelimiter", "Semicolon", "semicolon"},
        {"csvDelimiter", "tab", "tab"},
        {"csvColumns", "Date,From,To,Subject", "Date,From,To,Subject"},
        {"csvColumns", " subject , dateutc,RECIPIENTCOUNT,folder",
         "Subject,DateUTC,RecipientCount,Folder"},
        {"csvColumns", "MessageID", "MessageID"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setSettingFromText(s, c.name, c.value, error)) << c.name << ": " << error;
        if (c.shown) {
            EXPECT_EQ(asMap(s)[c.name], c.shown) << c.name;
        }
    }
    // 120 characters go in and 99 stay: free text is shortened without an error, unlike a path.
    EXPECT_EQ(s.icsTaskName, std::string(99, 't'));
    EXPECT_EQ(s.icsPreparedBy, std::string(99, 'p'));
    EXPECT_EQ(s.startLimit, serialFromDateTime(2026, 3, 8, 1, 59, 0));
}

// The folder in force and the first line of the history are kept equal from both sides: setting
// the folder rewrites the history, and setting the history changes the folder.
TEST(SetSettingFromText, InstallFolderHeadsTheHistory) {
    ProgramSettings s;
    s.installFolderHistory = "/a\n/b\n";
    s.installFolder = "/a";
    std::string error;
    ASSERT_TRUE(setSettingFromText(s, "installFolder", "/B", error));
    EXPECT_EQ(s.installFolder, "/B");
    // The new folder goes to the front and /b, which differs from /B only in letter case, is no
    // longer listed; /a moves down to second place.
    EXPECT_EQ(s.installFolderHistory, "/B\n/a\n");
    // An empty folder leaves the history, and the folder is its first line.
    ASSERT_TRUE(setSettingFromText(s, "installFolder", "", error));
    EXPECT_EQ(s.installFolder, "/B");
    // The typed backslash and n become real line ends in the record, the reverse of how the
    // history is printed.
    ASSERT_TRUE(setSettingFromText(s, "installFolderHistory", "/x\\n/y\\n", error));
    EXPECT_EQ(s.installFolder, "/x");
    EXPECT_EQ(s.installFolderHistory, "/x\n/y\n");
    // The word that stands for an absent history in the printed form is also accepted as input,
    // and gives an optional without a value rather than an empty text.
    ASSERT_TRUE(setSettingFromText(s, "installFolderHistory", "(none)", error));
    EXPECT_FALSE(s.installFolderHistory.has_value());
}

TEST(SetSettingFromText, RejectedValues) {
    struct {
        const char* name;
        // A std::string and not a char pointer, because one row holds a NUL in the middle and
        // others are built to a length. At 300 bytes, a path is one byte over the limit that
        // AcceptedValues just reaches. Words such as auto are not trimmed, so a leading space is
        // refused, and a column named twice is found even if the letter case differs.
        std::string value;
    } cases[] = {
        // Control characters would forge a line of `settings` or of the
        // file's readers; a path cut short names another file.
        {"callSign", "N0CALL\nforged=1"},
        {"icsTaskName", "drill\x1b]0;title\x07"},
        {"icsOperatorName", std::string("a\0b", 3)},
        {"csvPath", "/x/\r.csv"},
        {"installFolderHistory", "/a\n/b"},
        {"csvPath", "/" + std::string(299, 'p')},
        {"icsPdfPath", std::string(410, 'p')},
        {"installFolder", "/" + std::string(299, 'i')},
        {"installFolderHistory", "/a\\n/" + std::string(299, 'h') + "\\n"},
        {"pageWidth", "12px"},
        {"pageWidth", ""},
        {"pageWidth", "99999999999"},
        {"folderMask", "-1"},
        {"noEndLimit", "2"},
        {"noEndLimit", "yes"},
        {"startLimit", "2026-02-30 10:00"},
        {"startLimit", "2026-03-08 24:00"},
        {"startLimit", "2026-3-8 1:59"},
        {"startLimit", "nan"},
        {"columnWidths", "1,2,3,4"},
        {"columnWidths", "1,2,3,4,5,6"},
        {"programFolder", "/x/"},
        {"configPath", "/x"},
        {"listSortKey", "2"},
        {"noSuchField", "1"},
        {"paperSize", "legal"},
        {"paperSize", ""},
        {"paperSize", "0"},
        {"pdfEngine", "wkhtmltopdf"},
        {"pdfEngine", " auto"},
        {"formLayout", "ics309"},
        {"formLayout", "1"},
        {"windowWidth", "-1"},
        {"windowHeight", "tall"},
        {"windowLeft", "1.5"},
        {"messagesPerPage", "0"},
        {"messagesPerPage", "-2"},
        {"messagesPerPage", "1001"},
        {"messagesPerPage", "2147483647"},
        {"csvEncoding", "utf-8"},
        {"csvEncoding", "1"},
        {"csvDelimiter", ";"},
        {"csvColumns", "Date,Sender"},
        {"csvColumns", "Date,,To"},
        {"csvColumns", ""},
        {"csvColumns", "Date,date"},
    };
    for (const auto& c : cases) {
        ProgramSettings s;
        // Copied before the call, so that both sides of the last comparison start from the same
        // values. Comparing the whole printed list catches a refusal that changed some other field
        // as well.
        const ProgramSettings before = s;
        std::string error;
        EXPECT_FALSE(setSettingFromText(s, c.name, c.value, error)) << c.name << "=" << c.value;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(settingsAsText(s), settingsAsText(before));
    }
}

TEST(SetSettingFromText, RefusalsSayWhatIsExpected) {
    ProgramSettings s;
    std::string error;
    // Neither the over-long path nor the text with control characters is repeated in its message;
    // the path is described by its length, 410 bytes.
    EXPECT_FALSE(setSettingFromText(s, "csvPath", std::string(410, 'p'), error));
    EXPECT_EQ(error, "bad value for csvPath: a path of 410 bytes is too long (at most 299 bytes)");
    EXPECT_FALSE(setSettingFromText(s, "callSign", "N0CALL\nforged=1", error));
    EXPECT_EQ(error, "bad value for callSign: control characters (line ends, tabs, escapes) are "
                     "not allowed");
    // The setting's name comes from the caller too, so it is escaped in the message: the one
    // escape byte appears as the four characters \x1b.
    EXPECT_FALSE(setSettingFromText(s, "x\x1b[2J", "1", error));
    EXPECT_EQ(error, "unknown setting 'x\\x1b[2J'");
    EXPECT_FALSE(setSettingFromText(s, "messagesPerPage", "5000", error));
    EXPECT_EQ(error,
              "bad value '5000' for messagesPerPage: a whole number from 1 to 1000 expected");
    EXPECT_FALSE(setSettingFromText(s, "paperSize", "legal", error));
    EXPECT_EQ(error, "bad value 'legal' for paperSize: a4 or letter expected");
    EXPECT_FALSE(setSettingFromText(s, "pdfEngine", "x", error));
    EXPECT_EQ(error, "bad value 'x' for pdfEngine: auto, builtin or converter expected");
    EXPECT_FALSE(setSettingFromText(s, "csvEncoding", "latin1", error));
    EXPECT_EQ(error, "bad value 'latin1' for csvEncoding: stored, utf8 or utf8-bom expected");
    // The message lists the known columns, so adding a column changes this text as well.
    EXPECT_FALSE(setSettingFromText(s, "csvColumns", "Date,Sender", error));
    EXPECT_EQ(error, "bad value 'Date,Sender' for csvColumns: unknown column 'Sender'; the "
                     "columns are Date, ShortDate, From, To, Subject, MessageID, Folder, "
                     "DateUTC, RecipientCount, Station, Method, Notes");
    // The repeated column is reported in the table's spelling, To, although the second one was
    // typed as to.
    EXPECT_FALSE(setSettingFromText(s, "csvColumns", "To,to", error));
    EXPECT_EQ(error, "bad value 'To,to' for csvColumns: the column To is named twice");
}

// Every enumerated row: its range is its words, each word (in any letter
// case) sets its number and prints back as itself.
TEST(SettingEnum, RowsWordsAndNumbersAgree) {
    int enumerated = 0;
    for (const SettingField& field : settingFields()) {
        // The member is a variant; get_if gives null for rows that hold some other kind of value,
        // and those are skipped.
        const auto* e = std::get_if<SettingEnum>(&field.member);
        if (e == nullptr)
            continue;
        ++enumerated;
        SCOPED_TRACE(std::string(field.name));
        const auto words = e->words();
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(field.min, 0);
        EXPECT_EQ(field.max, static_cast<int64_t>(words.size()) - 1);
        // Compares the addresses, not the words: both lookups must lead to the same array, so the
        // two can't drift apart.
        EXPECT_EQ(settingWords(field.name).data(), words.data());
        for (std::size_t n = 0; n < words.size(); ++n) {
            ProgramSettings s;
            std::string error, upper(words[n]);
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ASSERT_TRUE(setSettingFromText(s, field.name, upper, error)) << error;
            // A word's position in the list is its stored number. Reordering the words would
            // therefore change what a saved number means.
            EXPECT_EQ(e->get(s), static_cast<int64_t>(n));
            EXPECT_EQ(asMap(s)[std::string(field.name)], words[n]);
        }
    }
    // Guards against a loop that matched too few rows and so checked too little. Raise it when an
    // enumerated setting is added.
    EXPECT_EQ(enumerated, 5);
    EXPECT_EQ(settingWordList("formLayout"), "classic or numbered");
    EXPECT_EQ(settingWordList("callSign"), "");
}

// A text that came with a control character (an older settings file) is
// printed with it escaped: one line per setting, nothing for the terminal.
TEST(SettingsAsText, ControlCharactersAreShownEscaped) {
    // The fields are assigned directly because setSettingFromText would refuse these texts. Line
    // ends and tabs print in their short forms \n and \t, the escape byte as \x1b.
    ProgramSettings s;
    s.callSign = "N0CALL\nforged=1";
    s.icsTaskName = "drill\x1b[31m";
    s.installFolderHistory = "/a\tb\n/c\n";
    const auto fields = asMap(s);
    EXPECT_EQ(fields.at("callSign"), "N0CALL\\nforged=1");
    EXPECT_EQ(fields.at("icsTaskName"), "drill\\x1b[31m");
    EXPECT_EQ(fields.at("installFolderHistory"), "/a\\tb\\n/c\\n");
}

TEST(SettingsAsText, DoublesRoundTrip) {
    // The values need many digits or a far exponent. Doubles of this size lie 2^-17 apart, so
    // 6.3908632740000004e10 is the next one above 63908632740 and would be lost by printing too
    // few digits.
    for (double value : {0.0, 63870000000.125, 1.0 / 3, 6.3908632740000004e10, -2.5e-300}) {
        ProgramSettings s;
        s.startLimit = value;
        const std::string text = asMap(s)["startLimit"];
        double back = 0;
        // from_chars does not depend on the locale, and the comparison is exact, with no
        // tolerance: the printed text must name the very same double.
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
    }
}

} // namespace
} // namespace corvane
