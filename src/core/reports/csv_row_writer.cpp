#include "core/reports/csv_row_writer.h"

#include "core/store/store_merge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/datetime/time_mode.h"
#include "core/store/message_filter.h"
#include "core/text/format_text.h"
#include "core/text/store_text.h"

namespace corvane {

namespace {

// fmod(value, divisor) truncated toward zero, as an integer. The whole part
// of a double is exact, so the integer remainder of it equals the truncated
// floating remainder; fmod itself is slow on values this large.
int32_t truncatedRemainder(double value, int32_t divisor) {
    if (std::isnan(value))
        return 0;
    if (!(std::fabs(value) < 9.0e18))
        return static_cast<int32_t>(std::fmod(value, divisor));
    return static_cast<int32_t>(static_cast<int64_t>(value) % divisor);
}

// True for a serial of a whole minute well inside the calendar, with its day
// number and minute of the day. For these the date texts' rounding (half a
// second either way) never moves the day, hour or minute, so the texts of one
// day differ in their hour and minute alone.
bool wholeMinute(DateSerial serial, int64_t& day, int64_t& minuteOfDay) {
    if (!(serial > 0 && serial < 1e13))
        return false;
    const auto seconds = static_cast<int64_t>(serial);
    if (static_cast<DateSerial>(seconds) != serial || seconds % 60 != 0)
        return false;
    day = seconds / 86400;
    minuteOfDay = seconds % 86400 / 60;
    return true;
}

constexpr char kTwoDigits[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "343536373839404142434445464748495051525354555657585960";

// Appends "HH:MM" (or "HHMM" when separator is NUL) of a minute of the day.
void putHourMinute(std::string& out, int64_t minuteOfDay, char separator) {
    char text[5];
    char* at = text;
    std::memcpy(at, kTwoDigits + 2 * (minuteOfDay / 60), 2);
    at += 2;
    if (separator != '\0')
        *at++ = separator;
    std::memcpy(at, kTwoDigits + 2 * (minuteOfDay % 60), 2);
    out.append(text, static_cast<std::size_t>(at + 2 - text));
}

// Senders, recipients, subjects and message ids come from remote stations,
// and the log is opened in a spreadsheet. A cell, or a line inside a cell,
// that starts like a formula gets a leading apostrophe, so that it is shown
// as text and never evaluated. A carriage return counts at the start of a
// cell only: inside one it ends a line.
bool isFormulaLead(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t';
}

bool isCellBreak(char c) {
    return c == '"' || c == '\r' || c == '\n';
}

// The position of the first double quote, CR, LF or also in text from pos
// on, or text.size(). Eight bytes at a time where the machine is
// little-endian: a byte equal to one of them sets its high bit in the mask,
// and the lowest such bit is always a true one.
std::size_t findCellBreak(std::string_view text, std::size_t pos, char also = '"') {
    const std::size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHighs = 0x8080808080808080ULL;
        const auto byteEquals = [](uint64_t word, uint64_t pattern) {
            const uint64_t x = word ^ pattern;
            return (x - kOnes) & ~x & kHighs;
        };
        for (; pos + 8 <= size; pos += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + pos, 8);
            const uint64_t found = byteEquals(word, kOnes * '"') | byteEquals(word, kOnes * '\r') |
                                   byteEquals(word, kOnes * '\n') |
                                   byteEquals(word, kOnes * static_cast<unsigned char>(also));
            if (found != 0)
                return pos + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (pos < size && !isCellBreak(text[pos]) && text[pos] != also)
        ++pos;
    return pos;
}

// Appends text inside an open quoted cell: every double quote doubled (RFC
// 4180), and an apostrophe before each line that starts like a formula.
// lineStart says whether the next byte starts a line, and is kept up to date.
void appendCellContent(std::string& out, std::string_view text, bool& lineStart) {
    // Fields are short (at most 99 bytes) and rarely hold a quote or a line
    // break: runs of ordinary bytes are appended whole.
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        if (lineStart && isFormulaLead(text[pos]))
            out.push_back('\'');
        const std::size_t end = findCellBreak(text, pos);
        out.append(text.data() + pos, end - pos);
        if (end == size) {
            lineStart = lineStart && end == pos;
            return;
        }
        const char special = text[end];
        out.push_back(special);
        if (special == '"')
            out.push_back('"');
        lineStart = special != '"';
        pos = end + 1;
    }
}

// The start of a cell: a leading carriage return is marked as well.
bool startCell(std::string& out, std::string_view text) {
    if (!text.empty() && text.front() == '\r')
        out.push_back('\'');
    return true;
}

void appendQuotedText(std::string& out, std::string_view text) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
}

} // namespace

CsvFormat CsvFormat::fromSettings(const ProgramSettings& settings) {
    CsvFormat format;
    format.encoding = settings.csvEncoding;
    format.delimiter = settings.csvDelimiter;
    if (!settings.csvColumns.empty())
        format.columns = settings.csvColumns;
    format.combineRecipients = settings.combineRecipients;
    format.timeMode = settings.timeMode;
    return format;
}

std::string csvHeader(const CsvFormat& format) {
    std::string header;
    if (format.encoding == CsvEncoding::Utf8Bom)
        header = "\xEF\xBB\xBF";
    const CsvColumns& columns = format.columns.empty() ? defaultCsvColumns() : format.columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            header.push_back(csvDelimiterChar(format.delimiter));
        header.append(csvColumnName(columns[i]));
    }
    header.append("\r\n");
    return header;
}

CsvRowWriter::CsvRowWriter(CsvFormat format)
    : format_(std::move(format)), delimiter_(csvDelimiterChar(format_.delimiter)) {
    if (format_.columns.empty())
        format_.columns = defaultCsvColumns();
    const auto& columns = format_.columns;
    toIndex_ = static_cast<std::size_t>(std::find(columns.begin(), columns.end(), CsvColumn::To) -
                                        columns.begin());
    needUtc_ = std::find(columns.begin(), columns.end(), CsvColumn::DateUtc) != columns.end();
    needStation_ = std::find(columns.begin(), columns.end(), CsvColumn::Station) != columns.end();
    needAnnotation_ =
        std::find(columns.begin(), columns.end(), CsvColumn::Method) != columns.end() ||
        std::find(columns.begin(), columns.end(), CsvColumn::Notes) != columns.end();
}

const CsvRowWriter::DateTexts& CsvRowWriter::datesOf(DateSerial dateTime) {
    const auto key = std::bit_cast<uint64_t>(dateTime);
    DateTexts& slot = dates_;
    if (slot.valid && slot.key == key)
        return slot;
    slot.key = key;
    slot.valid = true;

    const bool local = isLocalTime(format_.timeMode);
    const DateSerial t = local ? utcToLocal(dateTime) : dateTime;
    const std::size_t zone = local ? 0 : 1; // the "Z" after a UTC time
    // A whole minute of a day seen before: the day's part of each text comes
    // from the day cache, the hour and minute from a table of two-digit
    // numbers.
    int64_t day = 0, minute = 0, utcDay = 0, utcMinute = 0;
    const bool fast =
        wholeMinute(t, day, minute) && (!needUtc_ || wholeMinute(dateTime, utcDay, utcMinute));
    DayTexts& shownDay = dayTexts_[static_cast<std::size_t>(day) % kDayCacheSize];
    DayTexts& utcShownDay = utcDayTexts_[static_cast<std::size_t>(utcDay) % kDayCacheSize];
    if (fast && shownDay.day == day && (!needUtc_ || utcShownDay.day == utcDay)) {
        slot.date.assign(shownDay.date);
        putHourMinute(slot.date, minute, ':');
        if (!local)
            slot.date.push_back('Z');
        slot.shortDate.assign(shownDay.shortDate);
        putHourMinute(slot.shortDate, minute, '\0');
        slot.utc.clear();
        if (needUtc_) {
            slot.utc.assign(utcShownDay.date);
            putHourMinute(slot.utc, utcMinute, ':');
            slot.utc.push_back('Z');
        }
        return slot;
    }

    slot.date.clear();
    appendEntryTime(slot.date, dateTime, format_.timeMode);

    // ShortDate: the date of T, the time of T + 0.4 (kept as it always was,
    // so that the two can disagree a fraction of a second before midnight).
    int32_t year = 0, month = 0, dayOfMonth = 0;
    splitDate(t, year, month, dayOfMonth);
    const double u = t + 0.4;
    slot.shortDate.clear();
    appendZeroPadded(slot.shortDate, year, 4);
    appendZeroPadded(slot.shortDate, month, 2);
    appendZeroPadded(slot.shortDate, dayOfMonth, 2);
    appendZeroPadded(slot.shortDate, truncatedRemainder(u * (1.0 / 3600), 24), 2);
    appendZeroPadded(slot.shortDate, truncatedRemainder(u * (1.0 / 60), 60), 2);

    slot.utc.clear();
    if (needUtc_)
        appendEntryTime(slot.utc, dateTime, static_cast<int32_t>(TimeMode::Utc));
    if (fast) { // the day's parts for the next minutes of the day
        shownDay.day = day;
        shownDay.date.assign(slot.date, 0, slot.date.size() - 5 - zone);
        shownDay.shortDate.assign(slot.shortDate, 0, slot.shortDate.size() - 4);
        if (needUtc_) {
            utcShownDay.day = utcDay;
            utcShownDay.date.assign(slot.utc, 0, slot.utc.size() - 6);
        }
    }
    return slot;
}

std::string_view CsvRowWriter::shown(std::string_view bytes, std::string& scratch) const {
    if (format_.encoding == CsvEncoding::Stored || isAscii(bytes))
        return bytes;
    scratch.clear();
    appendStoreText(scratch, bytes);
    return scratch;
}

void CsvRowWriter::appendTextCell(std::string& out, std::string_view bytes) {
    const std::string_view text = shown(bytes, scratch_);
    out.push_back('"');
    bool lineStart = startCell(out, text);
    appendCellContent(out, text, lineStart);
    out.push_back('"');
}

// The MessageID cell is bare; it is quoted only when a reader would otherwise
// split it (the delimiter, a quote, a line break).
void CsvRowWriter::appendBareCell(std::string& out, std::string_view bytes) {
    const std::string_view text = shown(bytes, scratch_);
    // Quoted when it holds the delimiter, a quote or a line break.
    const bool special = findCellBreak(text, 0, delimiter_) != text.size();
    if (!special) {
        if (!text.empty() && isFormulaLead(text.front()))
            out.push_back('\'');
        out.append(text);
        return;
    }
    out.push_back('"');
    bool lineStart = startCell(out, text);
    appendCellContent(out, text, lineStart);
    out.push_back('"');
}

// All the recipients in one cell, separated by semicolons, or the one of a row.
void CsvRowWriter::appendToCell(std::string& out, std::span<const RecipientEntry> recipients) {
    out.push_back('"');
    bool lineStart = true;
    for (std::size_t r = 0; r < recipients.size(); ++r) {
        const std::string_view text = shown(recipients[r].address(), scratch_);
        if (r == 0)
            startCell(out, text);
        else {
            out.push_back(';');
            lineStart = false;
        }
        appendCellContent(out, text, lineStart);
    }
    out.push_back('"');
}

void CsvRowWriter::appendCell(std::string& out, CsvColumn column, const MessageEntry& entry,
                              std::span<const RecipientEntry> to, const DateTexts& dates) {
    switch (column) {
    case CsvColumn::Date:
        appendQuotedText(out, dates.date);
        return;
    case CsvColumn::ShortDate:
        appendQuotedText(out, dates.shortDate);
        return;
    case CsvColumn::From:
        appendTextCell(out, entry.sender());
        return;
    case CsvColumn::To:
        appendToCell(out, to);
        return;
    case CsvColumn::Subject:
        appendTextCell(out, entry.subject());
        return;
    case CsvColumn::MessageId:
        appendBareCell(out, entry.messageId());
        return;
    case CsvColumn::Folder:
        appendQuotedText(out, entryFolderWord(entry));
        return;
    case CsvColumn::DateUtc:
        appendQuotedText(out, dates.utc);
        return;
    case CsvColumn::RecipientCount:
        appendDecimal(out, entry.recipientCount);
        return;
    case CsvColumn::Station:
        appendTextCell(out, station_);
        return;
    case CsvColumn::Method:
        appendTextCell(out, method_);
        return;
    case CsvColumn::Notes:
        appendTextCell(out, annotation_ != nullptr ? std::string_view(annotation_->note)
                                                   : std::string_view());
        return;
    }
}

// Columns first..last-1, each followed by the delimiter, the row's last one
// by CR LF.
void CsvRowWriter::appendColumns(std::string& out, const MessageEntry& entry,
                                 std::span<const RecipientEntry> to, std::size_t first,
                                 std::size_t last, const DateTexts& dates) {
    const std::size_t count = format_.columns.size();
    for (std::size_t i = first; i < last; ++i) {
        appendCell(out, format_.columns[i], entry, to, dates);
        if (i + 1 < count)
            out.push_back(delimiter_);
        else
            out.append("\r\n");
    }
}

int64_t CsvRowWriter::append(std::string& out, const MessageList& list, const MessageEntry& entry) {
    const DateTexts& dates = datesOf(entry.dateTime);
    const std::span<const RecipientEntry> recipients = list.recipients(entry);
    if (needStation_)
        station_ = stationText(list, entry);
    if (needAnnotation_) {
        annotation_ = list.annotation(entry);
        method_ = (entry.flags & kJournalEntry) == 0 ? std::string_view("Winlink")
                                                     : list.journalMethodWord(entry);
    }
    const std::size_t count = format_.columns.size();
    if (format_.combineRecipients) {
        appendColumns(out, entry, recipients, 0, count, dates);
        return 1;
    }
    // One row per recipient: the columns before To are built once and repeated.
    if (recipients.empty())
        return 0;
    const std::size_t headStart = out.size();
    appendColumns(out, entry, {}, 0, std::min(toIndex_, count), dates);
    const std::size_t headLength = out.size() - headStart;
    for (std::size_t r = 0; r < recipients.size(); ++r) {
        if (r > 0)
            out.append(out, headStart, headLength);
        appendColumns(out, entry, recipients.subspan(r, 1), toIndex_, count, dates);
    }
    return static_cast<int64_t>(recipients.size());
}

} // namespace corvane
