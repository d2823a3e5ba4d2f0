/*
 * Turns the text of a date field into a UTC serial, or 0 when the text does not fit. Small
 * scanners (digits, shortNumber, literal, blanks) share one cursor, pos, and move it past what
 * they accept. The two format parsers chain the scanners so that the first mismatch ends the
 * parse, and both finish in fromFields, which checks the ranges and applies the zone offset.
 */
#include "core/store/pat_date.h"

#include "core/datetime/calendar.h"
#include "core/text/ascii.h"

namespace corvane {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Upper bounds are enough for the time: the scanners accept no sign, so hour and minute cannot be
// negative.
bool validDateTime(int year, int month, int day, int hour, int minute) {
    return isValidDate(year, month, day) && hour <= 23 && minute <= 59;
}

// Reads exactly `count` digits at text[pos].
bool digits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isDigit(text[pos + i]))
            return false;
        value = value * 10 + (text[pos + i] - '0');
    }
    // pos moves only when all the digits were there. On failure value may hold part of a number,
    // so callers drop it.
    pos += count;
    return true;
}

// One or two digits.
bool shortNumber(std::string_view text, std::size_t& pos, int& value) {
    if (pos >= text.size() || !isDigit(text[pos]))
        return false;
    value = text[pos++] - '0';
    // A third digit is left unread: "123" gives 12, and the blanks the caller expects next then
    // refuse the "3".
    if (pos < text.size() && isDigit(text[pos]))
        value = value * 10 + (text[pos++] - '0');
    return true;
}

bool literal(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// One or more blanks or tabs.
bool blanks(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos > start;
}

void optionalBlanks(std::string_view text, std::size_t& pos) {
    blanks(text, pos);
}

DateSerial fromFields(int year, int month, int day, int hour, int minute, int offsetMinutes) {
    if (!validDateTime(year, month, day, hour, minute))
        return 0;
    const DateSerial local = serialFromDateTime(year, month, day, hour, minute, 0);
    // Local time is ahead of UTC for a positive offset, so the offset is subtracted: 09:26 at
    // +0100 loses 60 * 60 seconds and becomes 08:26.
    const DateSerial utc = local - offsetMinutes * 60.0;
    // 0 stands for "no date", so a moment at or before the serial's zero cannot be told from a
    // failed parse.
    return utc > 0 ? utc : 0;
}

// "YYYY/MM/DD HH:MM" with "/", "-" or "." between the date's numbers.
DateSerial parseNumericDate(std::string_view text) {
    std::size_t pos = 0;
    int year, month, day, hour, minute;
    if (!digits(text, pos, 4, year) || pos >= text.size())
        return 0;
    // The first separator found must also be the second: "2025/03-14 09:26" is refused.
    const char separator = text[pos];
    if (separator != '/' && separator != '-' && separator != '.')
        return 0;
    ++pos;
    if (!digits(text, pos, 2, month) || !literal(text, pos, separator) ||
        !digits(text, pos, 2, day) || !literal(text, pos, ' ') || !digits(text, pos, 2, hour) ||
        !literal(text, pos, ':') || !digits(text, pos, 2, minute) || pos != text.size())
        return 0;
    return fromFields(year, month, day, hour, minute, 0);
}

int monthByName(std::string_view name) {
    static constexpr std::string_view kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (equalsIgnoringAsciiCase(name, kMonths[i]))
            return i + 1;
    return 0;
}

bool isDayName(std::string_view name) {
    static constexpr std::string_view kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (const auto day : kDays)
        if (equalsIgnoringAsciiCase(name, day))
            return true;
    return false;
}

// [day-name ","] day month-name year hour ":" minute [":" second] (+|-)HHMM
DateSerial parseRfc5322Date(std::string_view text) {
    std::size_t pos = 0;
    // The day name is not compared with the date, so a wrong weekday still parses. Once one is
    // found the comma is required, which refuses "Friday, ...".
    if (text.size() >= 3 && isDayName(text.substr(0, 3))) {
        pos = 3;
        optionalBlanks(text, pos);
        if (!literal(text, pos, ','))
            return 0;
        optionalBlanks(text, pos);
    }
    int day, year, hour, minute, second = 0;
    // The length test guarantees three characters for the month name, so the step past them keeps
    // pos within the text.
    if (!shortNumber(text, pos, day) || !blanks(text, pos) || pos + 3 > text.size())
        return 0;
    const int month = monthByName(text.substr(pos, 3));
    pos += 3;
    if (month == 0 || !blanks(text, pos) || !digits(text, pos, 4, year) || !blanks(text, pos) ||
        !digits(text, pos, 2, hour) || !literal(text, pos, ':') || !digits(text, pos, 2, minute))
        return 0;
    // Without a colon second stays 0 and is not needed. 60 is let through for a leap second.
    if (literal(text, pos, ':') && (!digits(text, pos, 2, second) || second > 60))
        return 0;
    if (!blanks(text, pos) || pos >= text.size())
        return 0;
    const char sign = text[pos++];
    int zoneHours, zoneMinutes;
    if ((sign != '+' && sign != '-') || !digits(text, pos, 2, zoneHours) ||
        !digits(text, pos, 2, zoneMinutes) || pos != text.size() || zoneHours > 23 ||
        zoneMinutes > 59)
        return 0;
    // "-0330" gives -(3 * 60 + 30) = -210, so fromFields adds 210 minutes to reach UTC.
    const int offset = (sign == '-' ? -1 : 1) * (zoneHours * 60 + zoneMinutes);
    return fromFields(year, month, day, hour, minute, offset);
}

} // namespace

DateSerial parsePatDate(std::string_view value) {
    if (value.empty())
        return 0;
    // The numeric form is exactly 16 characters long. One that fails goes on to the other parser,
    // which gives 0 as well, since its shortest form takes 22.
    if (isDigit(value[0]) && value.size() == 16)
        if (const DateSerial numeric = parseNumericDate(value); numeric > 0)
            return numeric;
    return parseRfc5322Date(value);
}

} // namespace corvane
