#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datetime/date_serial.h"
#include "core/datetime/time_mode.h"
#include "core/settings/csv_choices.h"
#include "core/text/ascii.h"

namespace corvane {

// Capacities of the text fields, terminator included: a text longer than
// capacity - 1 is cut to that length wherever it is stored.
inline constexpr std::size_t kCallSignCapacity = 15;
// The folders selected until the user chooses: Inbox, Read Items, Outbox and
// Sent Items (the bits of FolderFlag).
inline constexpr uint32_t kDefaultFolderMask = 15;
inline constexpr std::size_t kPathCapacity = 300;
inline constexpr std::size_t kHeaderTextCapacity = 100;
inline constexpr std::size_t kColumnWidthsTextCapacity = 200;
inline constexpr std::size_t kStationPrefixCapacity = 21;

// Where RMS Express lives on this platform (under Wine on Linux).
std::string defaultInstallFolder();

// Paper of the ICS-309 PDF. The numbers are the ones stored in Config.ini.
enum class PaperSize : int32_t { A4 = 0, Letter = 1 };

// Which maker turns the ICS-309 document into a PDF. Auto uses the converter
// when one is found and the built-in writer otherwise. Stored numbers as listed.
enum class PdfEngine : int32_t { Auto = 0, Builtin = 1, Converter = 2 };

// Which ICS-309 form the report fills: the form Corvane has always written
// (TASK #, OPERATIONAL PERIOD #, STATION I.D.) or the numbered form with boxes
// 1 to 8 that many emergency managers file. Stored numbers as listed.
enum class FormLayout : int32_t { Classic = 0, Numbered = 1 };

// The most row units an ICS-309 page may hold; a larger stored value is used
// as this, and the settings dialog and `corvane-cli settings` refuse it.
inline constexpr int32_t kMaxMessagesPerPage = 1000;

// Everything Corvane remembers from one run to the next.
struct ProgramSettings {
    // Initial values, Config.ini tags and missing-tag values of every field
    // are in the field table (settings_table.cpp), in this order.
    ProgramSettings(); // initial values; one clock reading for both limits

    std::string callSign;      // at most 14 characters
    std::string programFolder; // ends in '/'; never saved
    std::string configPath;    // programFolder + "Data/Config.ini"; never saved
    std::string installFolder;
    std::string icsPdfPath;
    std::string csvPath;
    // Folders used before, most recent first, each followed by '\n'.
    std::optional<std::string> installFolderHistory;
    DateSerial startLimit{};
    bool noStartLimit{};
    DateSerial endLimit{};
    int32_t timeMode{}; // a TimeMode number: Local (2), anything else UTC
    bool noEndLimit{};
    uint32_t folderMask{};
    std::array<int32_t, 5> columnWidths{};
    int32_t listSortKey{};
    int32_t pageWidth{};
    int32_t columnWidth{};
    int32_t reservedLayoutValue{};
    int32_t messagesPerPage{};
    bool combineRecipients{};
    std::string icsTaskNumber;
    std::string icsOperationalPeriod;
    std::string icsTaskName;
    std::string icsOperatorName;
    std::string icsStationId;
    bool openPdfAfter{};
    bool openCsvAfter{};
    PaperSize paperSize{};
    PdfEngine pdfEngine{};
    // The desktop program's window, in screen pixels; a width or height of 0
    // means that no geometry is remembered.
    int32_t windowLeft{};
    int32_t windowTop{};
    int32_t windowWidth{};
    int32_t windowHeight{};
    FormLayout formLayout{};
    std::string icsNetName;    // box 3 of the numbered form
    std::string icsPreparedBy; // box 6 of the numbered form; empty: operator and call sign
    // The CSV log's encoding, delimiter and columns.
    CsvEncoding csvEncoding{};
    CsvDelimiter csvDelimiter{};
    CsvColumns csvColumns;
    // Leave Winlink's own traffic (position reports, account notices, option
    // changes) out of the list and the reports.
    bool omitServiceMessages{};
    // Give every message of a report or the list a station message number of
    // its own (kept in the journal), shown after the prefix ("EOC-").
    bool stationNumbers{};
    std::string stationNumberPrefix;
    // List and report the journal's entries with the messages (the window's
    // "Journal" box beside the folders).
    bool showJournal{};

    void resetPageLayout();                           // 1200, 150, 40, 11
    void copySettings(const ProgramSettings& source); // exact copy
    void installFolderFromHistory();                  // first history line, or empty
    std::string dataFolder() const;                   // programFolder + "Data/"
};

// messagesPerPage as the ICS-309 report uses it: below 1 counts as 1, above
// kMaxMessagesPerPage as kMaxMessagesPerPage.
int32_t effectiveMessagesPerPage(const ProgramSettings& settings);

// Puts text at the head of the history as the settings dialog's OK does:
// an empty text changes nothing; an exact first line changes nothing; the first
// case-insensitive equal line is removed; at most ten earlier lines are kept.
void updateInstallFolderHistory(std::optional<std::string>& history, std::string_view folder);

} // namespace corvane
