#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"

namespace corvane {

// What shapes the CSV log: its encoding, delimiter and columns, and the
// recipient handling and time mode of the rows.
struct CsvFormat {
    CsvEncoding encoding = CsvEncoding::Stored;
    CsvDelimiter delimiter = CsvDelimiter::Comma;
    CsvColumns columns = defaultCsvColumns(); // none: the default six
    bool combineRecipients = true;
    int32_t timeMode = 2;

    static CsvFormat fromSettings(const ProgramSettings& settings);
};

// The header line with its CR LF, behind a UTF-8 byte-order mark for utf8-bom.
std::string csvHeader(const CsvFormat& format);

// Builds the rows of the CSV log, one entry at a time. The date texts of an
// instant are formatted once for the rows that follow one another with it,
// and in full once a day: another minute of a day seen before takes the
// day's part from a cache and adds its hour and minute.
class CsvRowWriter {
  public:
    explicit CsvRowWriter(CsvFormat format);

    // Appends the rows of one entry (one row, or one per recipient) with CR LF
    // line ends; returns the number of rows.
    int64_t append(std::string& out, const MessageList& list, const MessageEntry& entry);

  private:
    // The Date, ShortDate and DateUTC texts of one instant.
    struct DateTexts {
        uint64_t key = 0; // the bits of the UTC date serial
        bool valid = false;
        std::string date, shortDate, utc;
    };

    const DateTexts& datesOf(DateSerial dateTime);
    void appendColumns(std::string& out, const MessageEntry& entry,
                       std::span<const RecipientEntry> to, std::size_t first, std::size_t last,
                       const DateTexts& dates);
    void appendCell(std::string& out, CsvColumn column, const MessageEntry& entry,
                    std::span<const RecipientEntry> to, const DateTexts& dates);
    void appendTextCell(std::string& out, std::string_view bytes);
    void appendBareCell(std::string& out, std::string_view bytes);
    void appendToCell(std::string& out, std::span<const RecipientEntry> recipients);
    std::string_view shown(std::string_view bytes, std::string& scratch) const;

    CsvFormat format_;
    char delimiter_;
    std::size_t toIndex_; // position of the To column; columns.size() when absent
    std::string scratch_;
    bool needUtc_;
    bool needStation_;                            // the Station column is chosen
    bool needAnnotation_;                         // the Method or Notes column is chosen
    std::string station_;                         // of the entry being written
    const EntryAnnotation* annotation_ = nullptr; // of the entry being written
    std::string_view method_;                     // of the entry being written
    DateTexts dates_; // of the last instant: rows in time order share them
    // The parts of the date texts before the hour, by day number (day % size):
    // the shown day's Date and ShortDate, and the UTC day's DateUTC.
    struct DayTexts {
        int64_t day = -1;
        std::string date, shortDate;
    };
    static constexpr std::size_t kDayCacheSize = 512;
    std::vector<DayTexts> dayTexts_ = std::vector<DayTexts>(kDayCacheSize);
    std::vector<DayTexts> utcDayTexts_ = std::vector<DayTexts>(kDayCacheSize);
};

} // namespace corvane
