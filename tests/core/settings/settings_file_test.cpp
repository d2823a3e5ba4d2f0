/*
 * Checks the saved form of the settings, first in memory and then on disk. An image is a run of
 * items, each a tag, a length and a value, closed by a zero tag; the file puts a 4-byte length
 * before it. The helpers build such bytes by hand, so encodeSettingsImage and decodeSettingsImage
 * are measured against an independent description of the format. The file tests then run
 * saveSettings and loadSettings in temporary folders, where programFolder must be set first
 * because the settings path is derived from it. They cover first runs, damaged files, special
 * files and failed writes.
 */
#include "core/settings/settings_file.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <utility>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/io/folder_path.h"
#include "core/settings/settings_table.h"
#include "temp_folder.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Takes ints so that values above 127 can be listed without casts, and keeps the low 8 bits of
// each. Zero bytes are kept as well, which a plain string literal would lose when turned into a
// string.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Builds one item: the tag in a single byte, the length in groups of 7 bits with the lowest group
// first, then the text. The tags used here are below 128, so one byte is enough for them.
std::string textItem(int tag, const std::string& text) {
    std::string out = bytes({tag});
    std::size_t n = text.size();
    // The high bit says that more length bytes follow. For 300 the loop writes 0xAC (the low 7
    // bits, 44, plus 0x80) and leaves 2, which goes out below as 0x02. An empty text skips the
    // loop and gets the single length byte 0.
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    return out + text;
}

// Puts the image's size in front as four bytes, lowest first: an image of 8 bytes starts with 08
// 00 00 00.
std::string withPrefix(const std::string& image) {
    const auto n = static_cast<uint32_t>(image.size());
    return bytes({int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF), int(n >> 24)}) +
           image;
}

// Turns the encoder's byte vector into a string, so that it can be compared, searched and cut with
// the same calls as the hand-made images.
std::string asString(const std::vector<uint8_t>& image) {
    return std::string(image.begin(), image.end());
}

// Tags 35 to 40 (paper size, PDF maker, window geometry) at their defaults.
const std::string kNewItemsAtDefaults =
    bytes({35, 1, 0, 36, 1, 0, 37, 1, 0, 38, 1, 0, 39, 1, 0, 40, 1, 0});
// Tags 41 to 43 (form layout, radio net name, prepared by) at their defaults.
const std::string kNumberedFormItemsAtDefaults = bytes({41, 1, 0, 42, 0, 43, 0});
// Tags 44 to 46 (the CSV log's encoding, delimiter and columns) at their defaults.
const std::string kCsvItemsAtDefaults =
    bytes({44, 1, 0, 45, 1, 0}) + textItem(46, "Date,ShortDate,From,To,Subject,MessageID");
// Tag 47 (leave out service messages) off.
const std::string kServiceItemAtDefault = bytes({47, 1, 0});
// Tags 48 to 50 (station numbers off, no prefix, the journal shown).
const std::string kStationItemsAtDefaults = bytes({48, 1, 0, 49, 0, 50, 1, 1});

// A record with a known value in every field, independent of the clock.
ProgramSettings knownSettings() {
    // Fields not named here keep the defaults of a new ProgramSettings, so the golden image below
    // pins those defaults too.
    ProgramSettings s;
    s.programFolder = "/p/";
    s.callSign = "N0CALL";
    s.startLimit = 0.0;
    s.endLimit = 1.0;
    s.installFolder = "/r";
    s.csvPath = "/c.csv";
    s.installFolderHistory = "/r\n";
    return s;
}

TEST(SettingsImage, GoldenImageInWriteOrder) {
    // The write order is not the tag order: the call sign, tag 34, comes first. Numbers are stored
    // lowest byte first in as few bytes as the encoder's sizes allow: a page width of 1200 is
    // 0x04B0 and becomes B0 04, and 150 fits in the one byte 96. The end limit 1.0 takes 8 bytes
    // ending in F0 3F, and the column widths are text of 18 (0x12) characters.
    const std::string expected =
        textItem(34, "N0CALL") + bytes({0x0C, 0x01, 0x0F}) +
        bytes({0x0A, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}) + bytes({0x1F, 0x01, 0x01}) +
        bytes({0x0B, 0x08, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) + bytes({0x14, 0x01, 0x01}) +
        bytes({0x21, 0x01, 0x02}) + bytes({0x0F, 0x01, 0x01}) + bytes({0x0D, 0x12}) +
        "43,107,135,135,400" + textItem(14, "/r") + bytes({0x1C, 0x00}) + textItem(21, "/c.csv") +
        bytes({0x10, 0x02, 0xB0, 0x04}) + bytes({0x11, 0x01, 0x96}) + bytes({0x12, 0x01, 0x28}) +
        bytes({0x13, 0x01, 0x0B}) + bytes({0x16, 0x01, 0x01}) +
        bytes({0x17, 0x00, 0x18, 0x00, 0x19, 0x00, 0x1A, 0x00, 0x1B, 0x00}) +
        bytes({0x1D, 0x01, 0x01}) + bytes({0x1E, 0x01, 0x01}) + textItem(32, "/r\n") +
        kNewItemsAtDefaults + kNumberedFormItemsAtDefaults + kCsvItemsAtDefaults +
        kServiceItemAtDefault + kStationItemsAtDefaults + bytes({0x00});
    // A difference here means that the saved format, or a default value, has changed.
    EXPECT_EQ(asString(encodeSettingsImage(knownSettings())), expected);
}

// A file written before tags 35 to 40 existed: loaded and saved again, its
// bytes stay and the new items follow them, before the terminator.
TEST(SettingsImage, OlderFileKeepsItsBytesAndGainsTheNewItems) {
    ProgramSettings s = knownSettings();
    const std::string current = asString(encodeSettingsImage(s));
    // Cuts the later groups off the end, 84 bytes for tags 35 to 50, along with the terminator,
    // and puts a terminator back. This works only while those groups stand last in the image; a
    // new group written after them has to be subtracted here too.
    const std::string older =
        current.substr(0, current.size() - kNewItemsAtDefaults.size() -
                              kNumberedFormItemsAtDefaults.size() - kCsvItemsAtDefaults.size() -
                              kServiceItemAtDefault.size() - kStationItemsAtDefaults.size() - 1) +
        bytes({0});
    // The fields start away from their defaults so that the checks show the decoder resetting
    // them. A missing tag gives the field its default; it doesn't leave the old value in place.
    ProgramSettings loaded;
    loaded.programFolder = "/p/";
    loaded.paperSize = PaperSize::Letter;
    loaded.pdfEngine = PdfEngine::Converter;
    loaded.windowWidth = 640;
    loaded.formLayout = FormLayout::Numbered;
    loaded.icsNetName = "net";
    loaded.icsPreparedBy = "me";
    loaded.omitServiceMessages = true;
    ASSERT_TRUE(decodeSettingsImage(older, loaded));
    // An older file keeps every message in its reports.
    EXPECT_FALSE(loaded.omitServiceMessages);
    // An older file is the classic form.
    EXPECT_EQ(loaded.formLayout, FormLayout::Classic);
    EXPECT_EQ(loaded.icsNetName, "");
    EXPECT_EQ(loaded.icsPreparedBy, "");
    EXPECT_EQ(loaded.paperSize, PaperSize::A4);
    EXPECT_EQ(loaded.pdfEngine, PdfEngine::Auto);
    EXPECT_EQ(loaded.windowLeft + loaded.windowTop + loaded.windowWidth + loaded.windowHeight, 0);
    EXPECT_EQ(loaded.csvEncoding, CsvEncoding::Stored);
    EXPECT_EQ(loaded.csvColumns, defaultCsvColumns());
    // Saving the older settings again must give the full current image byte for byte, so the old
    // items keep their place and the new ones are added with default values.
    EXPECT_EQ(asString(encodeSettingsImage(loaded)), current);
}

TEST(SettingsImage, NewItemsReadBackAndUnknownNumbersGiveTheDefault) {
    // A stored number outside the known words reads as the default: paper 2 becomes A4 and engine
    // 3 becomes Auto, and so does -1 in both places.
    struct {
        int32_t paperNumber;
        PaperSize paper;
        int32_t engineNumber;
        PdfEngine engine;
    } cases[] = {
        {0, PaperSize::A4, 0, PdfEngine::Auto},
        {1, PaperSize::Letter, 1, PdfEngine::Builtin},
        {1, PaperSize::Letter, 2, PdfEngine::Converter},
        {2, PaperSize::A4, 3, PdfEngine::Auto}, // written by a later version
        {-1, PaperSize::A4, -1, PdfEngine::Auto},
    };
    for (const auto& c : cases) {
        const auto n = [](int32_t v) { return static_cast<int>(static_cast<uint32_t>(v) & 0xFF); };
        // A negative number is written as four FF bytes, the others as one byte. The window items
        // that follow also try several lengths: F6 FF FF FF is -10, 14 hex is 20, 20 03 is 0x0320
        // or 800, and 58 02 is 0x0258 or 600. The last 0 is the terminator.
        const std::string items = (c.paperNumber < 0 ? bytes({35, 4, 0xFF, 0xFF, 0xFF, 0xFF})
                                                     : bytes({35, 1, n(c.paperNumber)})) +
                                  (c.engineNumber < 0 ? bytes({36, 4, 0xFF, 0xFF, 0xFF, 0xFF})
                                                      : bytes({36, 1, n(c.engineNumber)})) +
                                  bytes({37, 4, 0xF6, 0xFF, 0xFF, 0xFF, 38, 1, 20, 39, 2, 0x20,
                                         0x03, 40, 2, 0x58, 0x02, 0});
        ProgramSettings s;
        ASSERT_TRUE(decodeSettingsImage(items, s)) << c.paperNumber;
        EXPECT_EQ(s.paperSize, c.paper) << c.paperNumber;
        EXPECT_EQ(s.pdfEngine, c.engine) << c.engineNumber;
        EXPECT_EQ(s.windowLeft, -10);
        EXPECT_EQ(s.windowTop, 20);
        EXPECT_EQ(s.windowWidth, 800);
        EXPECT_EQ(s.windowHeight, 600);
    }
    // The form layout: a number this version does not know reads as classic.
    for (const auto& [number, layout] :
         {std::pair{0, FormLayout::Classic}, std::pair{1, FormLayout::Numbered},
          std::pair{2, FormLayout::Classic}}) {
        ProgramSettings s;
        // Starts at Numbered so that number 2 has to bring the layout back to Classic; a decoder
        // that merely skipped unknown numbers would fail.
        s.formLayout = FormLayout::Numbered;
        // Tag 42 announces 3 bytes, and the text net supplies them before the terminator.
        ASSERT_TRUE(decodeSettingsImage(bytes({41, 1, number, 42, 3}) + "net" + bytes({0}), s));
        EXPECT_EQ(s.formLayout, layout) << number;
        EXPECT_EQ(s.icsNetName, "net");
    }
}

TEST(SettingsImage, CsvChoicesReadBackAndUnknownValuesGiveTheDefault) {
    struct {
        // Column names are stored as text, so an unknown name can be dropped while the rest is
        // kept: Priority,From,From,Date gives From and Date, with the repeated From counted once.
        // If no known name is left, or the text is empty, the default columns are used.
        std::string items;
        CsvEncoding encoding;
        CsvDelimiter delimiter;
        CsvColumns columns;
    } cases[] = {
        {bytes({44, 1, 2, 45, 1, 1}) + textItem(46, "Subject,DateUTC"),
         CsvEncoding::Utf8Bom,
         CsvDelimiter::Semicolon,
         {CsvColumn::Subject, CsvColumn::DateUtc}},
        {bytes({44, 1, 1, 45, 1, 2}) + textItem(46, "To"),
         CsvEncoding::Utf8,
         CsvDelimiter::Tab,
         {CsvColumn::To}},
        // Written by a later version: numbers and names this one does not
        // know; the known names keep their order.
        {bytes({44, 1, 3, 45, 4, 0xFF, 0xFF, 0xFF, 0xFF}) + textItem(46, "Priority,From,From,Date"),
         CsvEncoding::Stored,
         CsvDelimiter::Comma,
         {CsvColumn::From, CsvColumn::Date}},
        {textItem(46, "Priority,,"), CsvEncoding::Stored, CsvDelimiter::Comma, defaultCsvColumns()},
        {textItem(46, ""), CsvEncoding::Stored, CsvDelimiter::Comma, defaultCsvColumns()},
    };
    for (const auto& c : cases) {
        ProgramSettings s;
        // None of these three values is a default, so the rows that expect defaults prove that the
        // decoder wrote them, also where the items for encoding and delimiter are missing.
        s.csvEncoding = CsvEncoding::Utf8;
        s.csvDelimiter = CsvDelimiter::Tab;
        s.csvColumns = {CsvColumn::Folder};
        ASSERT_TRUE(decodeSettingsImage(c.items + bytes({0}), s));
        EXPECT_EQ(s.csvEncoding, c.encoding);
        EXPECT_EQ(s.csvDelimiter, c.delimiter);
        EXPECT_EQ(s.csvColumns, c.columns);
    }
}

// The field table: one item per saved row, each tag once, and numbers that
// this version treats as "anything else" (a time mode of 5) kept as stored.
TEST(SettingsImage, EverySavedRowIsOneItemAndOddNumbersSurvive) {
    ProgramSettings s = knownSettings();
    s.timeMode = 5;
    // A key with the top bit set is negative as int32_t. It is saved like the other rows, but
    // loading gives 1 whatever was stored.
    s.listSortKey = static_cast<int32_t>(0x80000001u);
    const std::string image = asString(encodeSettingsImage(s));
    std::vector<int> tags;
    // Walks the image without the decoder: reads a tag, then its length, and jumps over the value.
    // A zero byte ends the walk only where a tag is expected, so zeros inside values do no harm.
    for (std::size_t pos = 0; static_cast<uint8_t>(image[pos]) != 0;) {
        tags.push_back(static_cast<uint8_t>(image[pos]));
        std::size_t length = 0;
        unsigned shift = 0;
        uint8_t byte = 0;
        ++pos;
        // The length has at least one byte, and each one adds 7 bits above those already read: AC
        // 02 gives 44 + (2 << 7) = 300.
        do {
            byte = static_cast<uint8_t>(image[pos++]);
            length |= std::size_t{byte & 0x7Fu} << shift;
            shift += 7;
        } while (byte & 0x80);
        pos += length;
    }
    std::vector<int> saved;
    // Rows with tag 0 are not saved, and 0 can't serve as an item's tag because it closes the
    // image.
    for (const SettingField& field : settingFields())
        if (field.tag != 0)
            saved.push_back(field.tag);
    EXPECT_EQ(tags.size(), saved.size());
    // Both lists are sorted because items are not written in tag order. Sorting also brings equal
    // tags side by side, which adjacent_find needs in order to find them.
    std::sort(tags.begin(), tags.end());
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(std::adjacent_find(saved.begin(), saved.end()), saved.end()) << "a tag used twice";
    EXPECT_EQ(tags, saved);

    ProgramSettings back;
    ASSERT_TRUE(decodeSettingsImage(image, back));
    EXPECT_EQ(back.timeMode, 5);
    // The time mode item 21 01 05 has to stand at the same offset after a load and a second save,
    // with its 5 unchanged.
    EXPECT_EQ(asString(encodeSettingsImage(back)).find(bytes({0x21, 0x01, 0x05})),
              image.find(bytes({0x21, 0x01, 0x05})));
    EXPECT_EQ(back.listSortKey, 1); // never read back
}

// Integers take 1, 2 or 4 bytes in these rows, depending on size. Zero still has one value byte,
// 256 needs two (00 01), and a mask with the top bit set needs four and must come back unsigned.
TEST(SettingsImage, IntegerAndAbsentHistoryItems) {
    struct {
        uint32_t mask;
        std::string item;
    } cases[] = {
        {15, bytes({0x0C, 0x01, 0x0F})},
        {0, bytes({0x0C, 0x01, 0x00})},
        {256, bytes({0x0C, 0x02, 0x00, 0x01})},
        {0xFFFFFFFF, bytes({0x0C, 0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
        {0x80000000, bytes({0x0C, 0x04, 0x00, 0x00, 0x00, 0x80})},
    };
    for (const auto& c : cases) {
        ProgramSettings s = knownSettings();
        // An empty call sign shrinks the first item to two bytes, tag and zero length, so the mask
        // item that follows it starts at offset 2.
        s.callSign.clear();
        s.folderMask = c.mask;
        const std::string image = asString(encodeSettingsImage(s));
        EXPECT_EQ(image.substr(2, c.item.size()), c.item) << c.mask;
        ProgramSettings back;
        ASSERT_TRUE(decodeSettingsImage(image, back));
        EXPECT_EQ(back.folderMask, c.mask);
    }
    ProgramSettings s = knownSettings();
    s.installFolderHistory.reset();
    const std::string image = asString(encodeSettingsImage(s));
    // An absent history is written as an item of length zero, not left out. The 3 covers its two
    // bytes and the terminator; the other sizes are the groups that stand between them.
    EXPECT_EQ(image.substr(image.size() - 3 - kNewItemsAtDefaults.size() -
                               kNumberedFormItemsAtDefaults.size() - kCsvItemsAtDefaults.size() -
                               kServiceItemAtDefault.size() - kStationItemsAtDefaults.size(),
                           2),
              bytes({0x20, 0x00}));
}

// What a missing tag gives is not the same as what a new record holds: the page width becomes 1500
// here, while a new record has 1200. The three fields set first must also lose or use their
// values: the call sign and page width are replaced, and the program folder leads to the CSV path.
TEST(SettingsImage, TerminatorOnlyGivesTheMissingTagValues) {
    ProgramSettings s;
    s.programFolder = "/p/";
    s.callSign = "OLD";
    s.pageWidth = 1;
    ASSERT_TRUE(decodeSettingsImage(bytes({0x00}), s));
    EXPECT_EQ(s.callSign, "");
    EXPECT_EQ(s.folderMask, 15u);
    EXPECT_TRUE(s.noStartLimit);
    EXPECT_TRUE(s.noEndLimit);
    // 2592000 seconds are 30 days. The limits come from the clock, so their distance is tested,
    // with a few seconds of slack, and not their values.
    EXPECT_NEAR(s.endLimit - s.startLimit, 2592000, 5);
    EXPECT_EQ(s.timeMode, 2);
    EXPECT_EQ(s.pageWidth, 1500);
    EXPECT_EQ(s.columnWidth, 150);
    EXPECT_EQ(s.messagesPerPage, 40);
    EXPECT_EQ(s.reservedLayoutValue, 11);
    EXPECT_EQ(s.installFolder, defaultInstallFolder());
    EXPECT_EQ(s.installFolderHistory, defaultInstallFolder() + "\n");
    EXPECT_EQ(s.csvPath, "/p/Data/MessageLog.csv");
    EXPECT_EQ(s.icsPdfPath, "");
    EXPECT_TRUE(s.combineRecipients);
    EXPECT_TRUE(s.openPdfAfter);
    EXPECT_TRUE(s.openCsvAfter);
    // The joined text is empty only if all five parts are empty, so one check does for all of
    // them.
    EXPECT_EQ(s.icsTaskNumber + s.icsOperationalPeriod + s.icsTaskName + s.icsOperatorName +
                  s.icsStationId,
              "");
}

TEST(SettingsImage, ItemRules) {
    ProgramSettings s;
    // The first of two items with one tag wins; an unknown tag is skipped by
    // its length; tag 15 is never read; any non-zero integer is true.
    const std::string image = bytes({0x0C, 0x01, 0x05}) + bytes({0x0C, 0x01, 0x07}) +
                              textItem(100, std::string(300, 'z')) + bytes({0x21, 0x01, 0x01}) +
                              bytes({0x0F, 0x01, 0x09}) + bytes({0x16, 0x01, 0x02}) +
                              textItem(13, "10,20") + textItem(34, "ABCDEFGHIJKLMNOPQRST") +
                              bytes({0x00});
    // Checks the helper before relying on it: after two items of 3 bytes, the unknown tag 100
    // (0x64) stands at offset 6 with the two-byte length for 300.
    ASSERT_EQ(image.substr(6, 3), bytes({0x64, 0xAC, 0x02}));
    ASSERT_TRUE(decodeSettingsImage(image, s));
    EXPECT_EQ(s.folderMask, 5u);
    EXPECT_EQ(s.timeMode, 1);
    EXPECT_EQ(s.listSortKey, 1);
    EXPECT_TRUE(s.combineRecipients);
    // Two widths are given, so the last three keep their defaults. The call sign below is cut from
    // 20 to 14 characters, the same limit as for typed values.
    EXPECT_EQ(s.columnWidths, (std::array<int32_t, 5>{10, 20, 135, 135, 400}));
    EXPECT_EQ(s.callSign, "ABCDEFGHIJKLMN");
}

TEST(SettingsImage, ColumnWidthsParseLikeScanf) {
    // Reading stops at the first thing that doesn't fit, and the remaining columns keep their
    // defaults. In the second row x stops it, so the nines are not used. In the third a space
    // before a number is fine but one before a comma is not, so 4 is not reached. A number too
    // large for int32_t becomes INT32_MAX, and a sixth number is ignored.
    struct {
        const char* text;
        std::array<int32_t, 5> widths;
    } cases[] = {
        {"1,2,3,4,5", {1, 2, 3, 4, 5}},
        {" 7,-8,x,9,9", {7, -8, 135, 135, 400}},
        {"+6, 5 ,4", {6, 5, 135, 135, 400}},
        {"", {43, 107, 135, 135, 400}},
        {"99999999999,1", {INT32_MAX, 1, 135, 135, 400}},
        {"1,2,3,4,5,6", {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        ProgramSettings s;
        ASSERT_TRUE(decodeSettingsImage(textItem(13, c.text) + bytes({0}), s));
        EXPECT_EQ(s.columnWidths, c.widths) << c.text;
    }
}

TEST(SettingsImage, OddItemsAreReadSafely) {
    ProgramSettings s;
    // A small start value makes the outcome visible: the limit must be replaced, neither left at 5
    // nor built from the 4 bytes in the item.
    s.endLimit = 5;
    // An integer longer than 4 bytes keeps its low 4 bytes; a double of the
    // wrong length counts as missing; a NUL ends a text.
    const std::string image = bytes({0x0C, 0x06, 0x01, 0x02, 0x00, 0x00, 0x7F, 0x7F}) +
                              bytes({0x0B, 0x04, 0x00, 0x00, 0xF0, 0x3F}) +
                              textItem(34, std::string("AB\0CD", 5)) + bytes({0x00});
    ASSERT_TRUE(decodeSettingsImage(image, s));
    // The first four bytes 01 02 00 00, lowest first, make 0x0201; the two 7F bytes are dropped,
    // yet they still count towards where the next item starts.
    EXPECT_EQ(s.folderMask, 0x0201u);
    EXPECT_GT(s.endLimit, 1e10); // the clock's reading, not the 4 bytes
    EXPECT_EQ(s.callSign, "AB");
}

// One mix of folder and history items with the outcome expected from it. The items lack the
// terminator, which the loop adds, and history without a value means that the record has none,
// which differs from an empty text.
struct FolderCase {
    const char* name;
    std::string items;
    std::string installFolder;
    std::optional<std::string> history;
};

TEST(SettingsImage, InstallFolderAndHistory) {
    // If there is a history item, it decides: its first line becomes the folder, even when it is
    // empty and tag 14 names another folder. Without one the history is made from the folder plus
    // a line end, except that an empty folder gives no history at all.
    const FolderCase cases[] = {
        {"history wins", textItem(14, "/a") + textItem(32, "/b\n/c\n"), "/b", "/b\n/c\n"},
        {"empty history", textItem(14, "/a") + textItem(32, ""), "", ""},
        {"no history", textItem(14, "/a"), "/a", "/a\n"},
        {"neither", "", defaultInstallFolder(), defaultInstallFolder() + "\n"},
        {"empty folder", textItem(14, ""), "", std::nullopt},
        {"history alone", textItem(32, "/A\n/B\n"), "/A", "/A\n/B\n"},
        // The folder in force is always the history's first line.
        {"folder with a newline", textItem(14, "/a\n/b"), "/a", "/a\n/b\n"},
    };
    for (const FolderCase& c : cases) {
        ProgramSettings s;
        ASSERT_TRUE(decodeSettingsImage(c.items + bytes({0}), s)) << c.name;
        EXPECT_EQ(s.installFolder, c.installFolder) << c.name;
        EXPECT_EQ(s.installFolderHistory, c.history) << c.name;
    }
}

TEST(SettingsImage, MalformedImagesLeaveTheRecordAlone) {
    const std::string malformed[] = {
        "",
        bytes({0x0C, 0x01, 0x05}),                   // no terminator
        bytes({0x0C, 0x05, 0x01, 0x00}),             // value runs past the end
        bytes({0x8C}),                               // tag runs past the end
        bytes({0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), // huge length
        std::string(12, '\xFF'),                     // endless varint
        textItem(100, std::string(300, 'z')),        // skipped item, then nothing
    };
    // None of these images holds a call sign, and in a valid image a missing one would be reset to
    // empty. KEEP therefore shows that not even the defaults were applied before the image was
    // refused.
    for (const std::string& image : malformed) {
        ProgramSettings s;
        s.callSign = "KEEP";
        EXPECT_FALSE(decodeSettingsImage(image, s)) << image.size();
        EXPECT_EQ(s.callSign, "KEEP");
    }
    // Every proper prefix of a valid image lacks its terminator.
    const std::string golden = asString(encodeSettingsImage(knownSettings()));
    // The call sign item takes the first 8 bytes, so longer prefixes already hold a complete one.
    // The decoder has to find the terminator before it stores anything, or KEEP would be
    // overwritten with N0CALL. Zero bytes at the end of a cut value must not pass for the
    // terminator.
    for (std::size_t n = 0; n < golden.size(); ++n) {
        ProgramSettings s;
        s.callSign = "KEEP";
        ASSERT_FALSE(decodeSettingsImage(std::string_view(golden).substr(0, n), s)) << n;
        ASSERT_EQ(s.callSign, "KEEP");
    }
}

// Builds a record for the round trip, with values picked to strain the format: negative and zero
// numbers, a window height of 70000 that doesn't fit in 16 bits, a mask with all bits set,
// characters special to markup, and columns out of their usual order. The folder must end in a
// slash because names are simply appended to it.
ProgramSettings unusualSettings(const std::string& programFolder) {
    ProgramSettings s;
    s.programFolder = programFolder;
    s.configPath = programFolder + "Data/Config.ini";
    s.callSign = "KD0XYZ";
    s.installFolder = "/srv/rms";
    s.icsPdfPath = "/tmp/out.pdf";
    s.csvPath = "/tmp/log.csv";
    s.installFolderHistory = "/srv/rms\n/old/rms\n";
    s.startLimit = 63870000000.125;
    s.noStartLimit = false;
    s.endLimit = 63880000000.5;
    s.timeMode = 1;
    s.noEndLimit = false;
    s.folderMask = 0xFFFFFFFF;
    s.columnWidths = {-1, 0, 7, 99999, 2};
    s.listSortKey = 7;
    s.pageWidth = -5;
    s.columnWidth = 0;
    s.reservedLayoutValue = 123456;
    s.messagesPerPage = 1;
    s.combineRecipients = false;
    s.icsTaskNumber = "T-1";
    s.icsOperationalPeriod = "OP 2";
    s.icsTaskName = "Flood & <storm>";
    s.icsOperatorName = "Pat";
    s.icsStationId = "EOC";
    s.openPdfAfter = false;
    s.openCsvAfter = false;
    s.paperSize = PaperSize::Letter;
    s.pdfEngine = PdfEngine::Converter;
    s.windowLeft = -1920;
    s.windowTop = 40;
    s.windowWidth = 1024;
    s.windowHeight = 70000;
    s.formLayout = FormLayout::Numbered;
    s.icsNetName = "County ARES & RACES <net>";
    // 99 characters is the most that this field keeps when typed, so the longest text has to
    // survive a save and load uncut.
    s.icsPreparedBy = std::string(99, 'p');
    s.csvEncoding = CsvEncoding::Utf8Bom;
    s.csvDelimiter = CsvDelimiter::Tab;
    s.csvColumns = {CsvColumn::RecipientCount, CsvColumn::Subject, CsvColumn::DateUtc};
    return s;
}

TEST(SettingsFile, SaveThenLoadReproducesEveryField) {
    TempFolder home;
    ASSERT_TRUE(createFolderPath(home.folder() + "Data"));
    const ProgramSettings saved = unusualSettings(home.folder());
    std::string error;
    ASSERT_TRUE(saveSettings(saved, &error)) << error;

    ProgramSettings loaded;
    // The folder is the one thing the caller supplies; loadSettings derives configPath from it,
    // and the other fields come from the file.
    loaded.programFolder = home.folder();
    ASSERT_TRUE(loadSettings(loaded));
    EXPECT_EQ(loaded.configPath, saved.configPath);
    EXPECT_EQ(loaded.callSign, saved.callSign);
    EXPECT_EQ(loaded.installFolder, saved.installFolder);
    EXPECT_EQ(loaded.icsPdfPath, saved.icsPdfPath);
    EXPECT_EQ(loaded.csvPath, saved.csvPath);
    EXPECT_EQ(loaded.installFolderHistory, saved.installFolderHistory);
    EXPECT_EQ(loaded.startLimit, saved.startLimit);
    EXPECT_EQ(loaded.noStartLimit, saved.noStartLimit);
    EXPECT_EQ(loaded.endLimit, saved.endLimit);
    EXPECT_EQ(loaded.timeMode, saved.timeMode);
    EXPECT_EQ(loaded.noEndLimit, saved.noEndLimit);
    EXPECT_EQ(loaded.folderMask, saved.folderMask);
    EXPECT_EQ(loaded.columnWidths, saved.columnWidths);
    EXPECT_EQ(loaded.listSortKey, 1); // never read back
    EXPECT_EQ(loaded.pageWidth, saved.pageWidth);
    EXPECT_EQ(loaded.columnWidth, saved.columnWidth);
    EXPECT_EQ(loaded.reservedLayoutValue, saved.reservedLayoutValue);
    EXPECT_EQ(loaded.messagesPerPage, saved.messagesPerPage);
    EXPECT_EQ(loaded.combineRecipients, saved.combineRecipients);
    EXPECT_EQ(loaded.icsTaskNumber, saved.icsTaskNumber);
    EXPECT_EQ(loaded.icsOperationalPeriod, saved.icsOperationalPeriod);
    EXPECT_EQ(loaded.icsTaskName, saved.icsTaskName);
    EXPECT_EQ(loaded.icsOperatorName, saved.icsOperatorName);
    EXPECT_EQ(loaded.icsStationId, saved.icsStationId);
    EXPECT_EQ(loaded.openPdfAfter, saved.openPdfAfter);
    EXPECT_EQ(loaded.openCsvAfter, saved.openCsvAfter);
    EXPECT_EQ(loaded.paperSize, saved.paperSize);
    EXPECT_EQ(loaded.pdfEngine, saved.pdfEngine);
    EXPECT_EQ(loaded.windowLeft, saved.windowLeft);
    EXPECT_EQ(loaded.windowTop, saved.windowTop);
    EXPECT_EQ(loaded.windowWidth, saved.windowWidth);
    EXPECT_EQ(loaded.windowHeight, saved.windowHeight);
    EXPECT_EQ(loaded.formLayout, saved.formLayout);
    EXPECT_EQ(loaded.icsNetName, saved.icsNetName);
    EXPECT_EQ(loaded.icsPreparedBy, saved.icsPreparedBy);
    EXPECT_EQ(loaded.csvEncoding, saved.csvEncoding);
    EXPECT_EQ(loaded.csvDelimiter, saved.csvDelimiter);
    EXPECT_EQ(loaded.csvColumns, saved.csvColumns);

    // The file is the 4-byte length and the image.
    EXPECT_EQ(readFile(saved.configPath), withPrefix(asString(encodeSettingsImage(saved))));
}

// A first run makes no folder until its settings are saved: one that is
// cancelled leaves nothing behind.
TEST(SettingsFile, FirstRunMakesTheDataFolderWhenSaved) {
    TempFolder home;
    ProgramSettings s;
    s.programFolder = home.folder() + "sub/";
    // These two values must not survive: with no file present, loadSettings returns false but
    // still fills the record with first-run values.
    s.csvPath = "/elsewhere.csv";
    s.folderMask = 1;
    EXPECT_FALSE(loadSettings(s));
    EXPECT_FALSE(std::filesystem::exists(home.folder() + "sub"));
    EXPECT_EQ(s.configPath, home.folder() + "sub/Data/Config.ini");
    EXPECT_EQ(s.csvPath, home.folder() + "sub/Data/MessageLog.csv");
    EXPECT_EQ(s.folderMask, 15u);
    // 1200 is the first-run width. A readable file that lacks the width gives 1500 instead, as
    // TerminatorOnlyGivesTheMissingTagValues shows.
    EXPECT_EQ(s.pageWidth, 1200);
    // After a first-run save, the next load succeeds.
    EXPECT_TRUE(saveSettings(s));
    // Neither sub nor Data existed before, so saving has to create both levels.
    EXPECT_TRUE(std::filesystem::is_directory(home.folder() + "sub/Data"));
    ProgramSettings again;
    again.programFolder = s.programFolder;
    EXPECT_TRUE(loadSettings(again));
}

TEST(SettingsFile, ShortOrOversizedFilesAreUnreadable) {
    // The length in front is called N. In the third file N is 9 but 4 bytes follow. In the fourth,
    // 01 00 20 00 is 0x200001, or 2097153, with a single byte behind it.
    const std::string files[] = {
        bytes({0x05, 0x00}),                         // shorter than the length
        withPrefix(bytes({0x00})).substr(0, 4),      // N = 1, image missing
        bytes({0x09, 0, 0, 0, 0x0C, 0x01, 0x05, 0}), // shorter than N
        bytes({0x01, 0x00, 0x20, 0x00, 0x00}),       // N of 2 MiB
        withPrefix(bytes({0x0C, 0x01, 0x05})),       // no terminator
    };
    for (const std::string& file : files) {
        TempFolder home;
        ASSERT_TRUE(createFolderPath(home.folder() + "Data"));
        writeFile(home.folder() + "Data/Config.ini", file);
        ProgramSettings s;
        s.programFolder = home.folder();
        s.callSign = "KEEP";
        s.pageWidth = 7;
        // A damaged file returns false like a missing one, but the record keeps its values instead
        // of getting first-run ones. The settings path is the exception: it is filled in either
        // way.
        EXPECT_FALSE(loadSettings(s));
        EXPECT_EQ(s.callSign, "KEEP");
        EXPECT_EQ(s.pageWidth, 7);
        EXPECT_EQ(s.configPath, home.folder() + "Data/Config.ini");
    }
    // Bytes after the image are ignored.
    TempFolder home;
    ASSERT_TRUE(createFolderPath(home.folder() + "Data"));
    // The prefix says 4, so the image ends at its terminator and the word after it is never part
    // of what is decoded.
    writeFile(home.folder() + "Data/Config.ini",
              withPrefix(bytes({0x0C, 0x01, 0x05, 0x00})) + "junk");
    ProgramSettings s;
    s.programFolder = home.folder();
    EXPECT_TRUE(loadSettings(s));
    EXPECT_EQ(s.folderMask, 5u);
}

// Whatever stands at the settings path that is not a regular file reads as a
// damaged file: loadSettings returns false at once, the record unchanged. Run
// in a child process so that a hang fails the test instead of stalling it.
TEST(SettingsFile, SpecialFilesReadAsDamagedWithoutBlocking) {
    const struct {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing. Opening a FIFO for
        // reading normally waits for a writer, a folder can't be read as a file, and /dev/zero
        // never reaches an end, so a reader that trusts the path could hang on the first and the
        // last.
        void (*make)(const std::string& path);
    } cases[] = {
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder",
         [](const std::string& path) { ASSERT_TRUE(std::filesystem::create_directory(path)); }},
        {"link to /dev/zero",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const auto& c : cases) {
        TempFolder home;
        ASSERT_TRUE(createFolderPath(home.folder() + "Data"));
        c.make(home.folder() + "Data/Config.ini");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit code, 0 if loading failed and both fields kept their
        // values. It leaves by _exit, which runs no destructors or exit handlers, so the temporary
        // folder and the test framework's state remain the parent's business.
        if (child == 0) {
            ProgramSettings s;
            s.programFolder = home.folder();
            s.callSign = "KEEP";
            s.csvPath = "/keep.csv";
            const bool loaded = loadSettings(s);
            ::_exit(!loaded && s.callSign == "KEEP" && s.csvPath == "/keep.csv" ? 0 : 1);
        }
        int status = 0;
        pid_t done = 0;
        // WNOHANG makes waitpid return 0 while the child still runs. 100 rounds with a pause of 10
        // ms give it about one second.
        for (int waited = 0; waited < 100 && done == 0; ++waited) {
            done = ::waitpid(child, &status, WNOHANG);
            if (done == 0)
                ::usleep(10000);
        }
        // The stuck child is killed and then waited for, so that it doesn't linger as a zombie;
        // the loop goes on to the next kind of file.
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << c.name << ": loadSettings did not return within a second";
            continue;
        }
        // The exit code has a meaning only if the child ended by itself, so WIFEXITED is tested
        // first; a crash counts as a failure too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
    }
}

TEST(SettingsFile, ImpossibleDataFolder) {
    TempFolder home;
    // A regular file stands where a folder is needed, so plain/Data can be neither opened nor
    // created.
    writeFile(home.folder() + "plain", "x");
    ProgramSettings s;
    s.programFolder = home.folder() + "plain/";
    s.csvPath = "/keep.csv";
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(s.configPath, home.folder() + "plain/Data/Config.ini");
    // Unlike on a first run, the record is left alone here, apart from the settings path. The
    // message of the failed save must name that path.
    EXPECT_EQ(s.csvPath, "/keep.csv");
    std::string error;
    EXPECT_FALSE(saveSettings(s, &error));
    EXPECT_NE(error.find(s.configPath), std::string::npos) << error;
}

// A disk that fills up in the middle of the write: the old file survives and
// no temporary file is left behind.
TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
    TempFolder home;
    ASSERT_TRUE(createFolderPath(home.folder() + "Data"));
    // Starts from a good save, whose bytes are kept for comparison, so there is an old file to
    // lose.
    ProgramSettings s = unusualSettings(home.folder());
    ASSERT_TRUE(saveSettings(s));
    const std::string before = readFile(s.configPath);

    s.icsTaskName = std::string(99, 'q');
    // A limit on file size stands in for the full disk. The task name alone is 99 bytes, so the
    // image can't fit in 64 and the write has to fail partway.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowers the soft limit and keeps the hard one, because a process without privileges may raise
    // the soft limit again only up to the hard one.
    small.rlim_cur = 64;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that saveSettings can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is stored and checked only after the limit and the signal handler are restored.
    // Both apply to the whole process, so leaving them in force would also hit files written by
    // the test run itself.
    const bool saved = saveSettings(s, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(s.configPath), before);
    // Counts the entries left in the folder; the one expected is Config.ini, whose bytes were just
    // compared with the earlier ones.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(home.folder() + "Data"))
        ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
} // namespace corvane
