#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// How the CSV log carries its texts. The numbers are the ones stored in
// Config.ini.
enum class CsvEncoding : int32_t {
    Stored = 0,  // each text's bytes as the store holds them
    Utf8 = 1,    // every text read as the window shows it, written as UTF-8
    Utf8Bom = 2, // the same behind a UTF-8 byte-order mark (for Excel)
};

// The character between two fields of the CSV log. Stored numbers as listed.
enum class CsvDelimiter : int32_t { Comma = 0, Semicolon = 1, Tab = 2 };

// A column of the CSV log. The first six are the log's own, in its order.
enum class CsvColumn : uint8_t {
    Date,
    ShortDate,
    From,
    To,
    Subject,
    MessageId,
    Folder,
    DateUtc,
    RecipientCount,
    Station, // whose store the message came from (several call signs)
    Method,  // how a journal entry was made; "Winlink" for a message of the store
    Notes,   // the operator's note from the journal
};

using CsvColumns = std::vector<CsvColumn>;

// csvColumns is stored as the names separated by commas, at most 99 bytes.
inline constexpr std::size_t kCsvColumnsCapacity = 100;

// The words of the enumerations, in the order of their stored numbers.
std::span<const std::string_view> csvEncodingWords();  // stored, utf8, utf8-bom
std::span<const std::string_view> csvDelimiterWords(); // comma, semicolon, tab

// The byte a delimiter stands for.
char csvDelimiterChar(CsvDelimiter delimiter);

// Every column in the order of the enumeration.
std::span<const CsvColumn> allCsvColumns();

// A column's name: its header text and its word in csvColumns.
std::string_view csvColumnName(CsvColumn column);

// Date, ShortDate, From, To, Subject, MessageID.
const CsvColumns& defaultCsvColumns();

// The names separated by commas, as Config.ini and `corvane-cli settings` hold them.
std::string csvColumnsText(const CsvColumns& columns);

// Names separated by commas (case and blanks around a name do not matter).
// nullopt with the reason for an unknown name, a name given twice or no name.
std::optional<CsvColumns> parseCsvColumns(std::string_view text, std::string& error);

// The same for a stored text: a name this version does not know (written by a
// later one) or given twice is left out; nullopt when no column is left.
std::optional<CsvColumns> readStoredCsvColumns(std::string_view text);

} // namespace corvane
