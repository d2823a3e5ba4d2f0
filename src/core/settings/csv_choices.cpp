/*
 * Converts the CSV log's choices between enumeration values and text. Two parallel tables tie the
 * columns to their names: printing picks a name by the column's number, while reading searches the
 * names and takes the column at the same position. Both list readers share one splitter and differ
 * in what they do with a bad name: parseCsvColumns stops and gives the reason,
 * readStoredCsvColumns skips it and goes on.
 */
#include "core/settings/csv_choices.h"

#include <algorithm>
#include <array>

#include "core/text/ascii.h"

namespace corvane {

namespace {

constexpr std::array<std::string_view, 3> kEncodingWords{"stored", "utf8", "utf8-bom"};
constexpr std::array<std::string_view, 3> kDelimiterWords{"comma", "semicolon", "tab"};

// The order must match both the enumeration and kColumnNames, since csvColumnName indexes by the
// column's number and columnOfName by position. A new column goes in at the same place in all
// three.
constexpr std::array<CsvColumn, 12> kAllColumns{
    CsvColumn::Date,           CsvColumn::ShortDate, CsvColumn::From,   CsvColumn::To,
    CsvColumn::Subject,        CsvColumn::MessageId, CsvColumn::Folder, CsvColumn::DateUtc,
    CsvColumn::RecipientCount, CsvColumn::Station,   CsvColumn::Method, CsvColumn::Notes,
};

constexpr std::array<std::string_view, 12> kColumnNames{
    "Date",   "ShortDate", "From",           "To",      "Subject", "MessageID",
    "Folder", "DateUTC",   "RecipientCount", "Station", "Method",  "Notes",
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<CsvColumn> columnOfName(std::string_view name) {
    for (std::size_t i = 0; i < kColumnNames.size(); ++i)
        if (equalsIgnoringAsciiCase(name, kColumnNames[i]))
            return kAllColumns[i];
    return std::nullopt;
}

std::string knownNames() {
    std::string names;
    for (std::string_view name : kColumnNames) {
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}

// Calls take(name) for every comma-separated name of text.
template <typename Take> bool forEachName(std::string_view text, Take take) {
    // The body runs at least once, so an empty text yields one empty name, and "Date," yields
    // "Date" and then an empty name. A false from take ends the walk at once.
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos, and substr then takes the whole rest as the last
        // name.
        if (!take(trimmed(text.substr(0, comma))))
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

std::span<const std::string_view> csvEncodingWords() {
    return kEncodingWords;
}

std::span<const std::string_view> csvDelimiterWords() {
    return kDelimiterWords;
}

char csvDelimiterChar(CsvDelimiter delimiter) {
    switch (delimiter) {
    case CsvDelimiter::Semicolon:
        return ';';
    case CsvDelimiter::Tab:
        return '\t';
    case CsvDelimiter::Comma:
        break;
    }
    return ',';
}

std::span<const CsvColumn> allCsvColumns() {
    return kAllColumns;
}

std::string_view csvColumnName(CsvColumn column) {
    const auto index = static_cast<std::size_t>(column);
    // A number past the table, such as 12, gives "?" instead of reading beyond the array.
    return index < kColumnNames.size() ? kColumnNames[index] : std::string_view("?");
}

const CsvColumns& defaultCsvColumns() {
    static const CsvColumns columns{CsvColumn::Date, CsvColumn::ShortDate, CsvColumn::From,
                                    CsvColumn::To,   CsvColumn::Subject,   CsvColumn::MessageId};
    return columns;
}

std::string csvColumnsText(const CsvColumns& columns) {
    std::string text;
    for (CsvColumn column : columns) {
        if (!text.empty())
            text.push_back(',');
        text.append(csvColumnName(column));
    }
    return text;
}

std::optional<CsvColumns> parseCsvColumns(std::string_view text, std::string& error) {
    CsvColumns columns;
    const bool ok = forEachName(text, [&](std::string_view name) {
        if (name.empty()) {
            error = "an empty column name; the columns are " + knownNames();
            return false;
        }
        const auto column = columnOfName(name);
        if (!column) {
            error = "unknown column '" + std::string(name) + "'; the columns are " + knownNames();
            return false;
        }
        // Compares columns rather than spellings, so "Date, date" is refused as a repeat.
        if (std::find(columns.begin(), columns.end(), *column) != columns.end()) {
            error = "the column " + std::string(csvColumnName(*column)) + " is named twice";
            return false;
        }
        columns.push_back(*column);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return columns;
}

std::optional<CsvColumns> readStoredCsvColumns(std::string_view text) {
    CsvColumns columns;
    // The callback returns true for each name, so the walk reaches the end and its result needs no
    // check.
    forEachName(text, [&](std::string_view name) {
        const auto column = columnOfName(name);
        if (column && std::find(columns.begin(), columns.end(), *column) == columns.end())
            columns.push_back(*column);
        return true;
    });
    // "Foo,,Date,date" leaves just Date; a text with no known name at all ends here.
    if (columns.empty())
        return std::nullopt;
    return columns;
}

} // namespace corvane
