#include "core/datetime/date_format.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/datetime/time_mode.h"

namespace corvane {

namespace {

constexpr std::array<std::string_view, 7> kDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// A field value truncated toward zero; NaN (from an infinite serial) gives 0.
int32_t truncField(double value) {
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(value);
}

// trunc(fmod(x, m)), the way every time field is reduced. For |x| below 2^63
// the integer remainder of trunc(x) is the same number (fmod is exact and the
// multiple of m it removes is a whole number) and much cheaper.
int32_t truncMod(double x, int32_t m) {
    if (std::fabs(x) < 9e18)
        return static_cast<int32_t>(static_cast<int64_t>(x) % m);
    return truncField(std::fmod(x, m));
}

// Writes value in decimal like printf's "%<width>d", "%0<width>d" or
// "%<width>.<precision>d" (zeros pad the digits after the sign, blanks pad the
// whole text before it) and returns the end. At most 24 + width characters.
char* putNumber(char* p, int64_t value, int width, char fill, int precision = 0) {
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int zeros = precision > count ? precision - count : 0;
    if (fill == '0') {
        const int room = width - (negative ? 1 : 0);
        if (room > count + zeros)
            zeros = room - count;
    }
    const int length = (negative ? 1 : 0) + zeros + count;
    for (int i = length; i < width; ++i)
        *p++ = ' ';
    if (negative)
        *p++ = '-';
    for (int i = 0; i < zeros; ++i)
        *p++ = '0';
    while (count > 0)
        *p++ = digits[--count];
    return p;
}

// "%02d" for the common case of 0..99, without the general digit loop.
char* putTwoDigits(char* p, int32_t value) {
    if (value < 0 || value > 99)
        return putNumber(p, value, 2, '0');
    *p++ = static_cast<char>('0' + value / 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

void appendNumber(std::string& out, int64_t value, int width, char fill, int precision = 0) {
    char text[32];
    out.append(text, putNumber(text, value, width, fill, precision));
}

void append2(std::string& out, int32_t value) {
    appendNumber(out, value, 2, '0');
}

std::string_view shortName(std::string_view name) {
    return name.substr(0, 3);
}

// Every field a code may need, computed once per call.
struct Fields {
    int32_t year = 0, month = 0, day = 0, dayOfYear = 0;
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0, weekday = 1;
};

void computeDate(DateSerial s, Fields& f) {
    splitYearDay(s, f.year, f.dayOfYear);
    // Year 0 is a real (notional) year only for the small positive serials
    // before the year 1; otherwise it marks the zero date or a value past the
    // calendar, which have no month and day.
    if (f.year != 0 || (s > 0 && s < 1e9))
        splitDayOfYear(f.year, f.dayOfYear, f.month, f.day);
}

void computeHourMinute(DateSerial s, Fields& f) {
    const double u = s + 0.49;
    f.hour = truncMod(u * (1.0 / 3600), 24);
    f.minute = truncMod(u * (1.0 / 60), 60);
}

Fields computeFields(DateSerial s) {
    Fields f;
    computeDate(s, f);
    computeHourMinute(s, f);
    f.second = truncMod(s + 0.49, 60);
    f.millisecond = truncMod(s * 1000, 1000);
    f.weekday = truncMod((s + 0.4) * (1.0 / 86400), 7) + 1;
    return f;
}

void appendHourMinute(std::string& out, const Fields& f) {
    append2(out, f.hour);
    out.push_back(':');
    append2(out, f.minute);
}

void appendTime(std::string& out, const Fields& f) {
    appendHourMinute(out, f);
    out.push_back(':');
    append2(out, f.second);
}

// "%4d-%02d-%02d %02d:%02d", built on the stack and appended at once: it is
// the text of every message time in the list and both reports.
void appendIsoMinute(std::string& out, const Fields& f) {
    char text[96];
    char* p = text;
    if (f.year >= 1000 && f.year <= 9999) {
        p = putTwoDigits(p, f.year / 100);
        p = putTwoDigits(p, f.year % 100);
    } else {
        p = putNumber(p, f.year, 4, ' ');
    }
    *p++ = '-';
    p = putTwoDigits(p, f.month);
    *p++ = '-';
    p = putTwoDigits(p, f.day);
    *p++ = ' ';
    p = putTwoDigits(p, f.hour);
    *p++ = ':';
    p = putTwoDigits(p, f.minute);
    out.append(text, p);
}

// "%02d/%02d/%02d", or its placeholder for the zero date.
void appendShortDate(std::string& out, const Fields& f) {
    if (f.year == 0) {
        out.append("00/00/00");
        return;
    }
    append2(out, f.month);
    out.push_back('/');
    append2(out, f.day);
    out.push_back('/');
    append2(out, f.year % 100);
}

// "%2d-mmm-%04d"; a month outside the table leaves the letters out.
void appendDayMonthYear(std::string& out, const Fields& f) {
    appendNumber(out, f.day, 2, ' ');
    out.push_back('-');
    out.append(shortName(monthName(f.month)));
    out.push_back('-');
    appendNumber(out, f.year, 4, '0');
}

// Returns false for a character that is not a code.
bool appendCode(std::string& out, char code, const Fields& f) {
    switch (code) {
    case 'a':
        out.append(shortName(dayName(f.weekday)));
        break;
    case 'A':
        out.append(dayName(f.weekday));
        break;
    case 'b':
        out.append(shortName(monthName(f.month)));
        break;
    case 'B':
        out.append(monthName(f.month));
        break;
    case 'c':
        out.append(shortName(monthName(f.month)));
        out.push_back(' ');
        appendNumber(out, f.day, 2, ' ');
        out.push_back(' ');
        appendTime(out, f);
        out.push_back(' ');
        appendNumber(out, f.year, 4, ' ');
        break;
    case 'd':
        appendNumber(out, f.day, 0, ' ');
        break;
    case 'e':
    case 'f':
        appendShortDate(out, f);
        break;
    case 'E':
    case 'F':
        appendShortDate(out, f);
        out.push_back(' ');
        appendHourMinute(out, f);
        break;
    case 'g':
        appendNumber(out, f.year, 4, ' ');
        out.push_back('-');
        append2(out, f.month);
        out.push_back('-');
        append2(out, f.day);
        break;
    case 'G':
        appendIsoMinute(out, f);
        break;
    case 'h':
        appendHourMinute(out, f);
        break;
    case 'H':
        appendNumber(out, f.hour, 0, ' ');
        break;
    case 'I': {
        const int32_t h = f.hour % 12;
        appendNumber(out, h == 0 ? 12 : h, 0, ' ');
        break;
    }
    case 'j':
        appendNumber(out, f.dayOfYear, 0, ' ');
        break;
    case 'm':
        appendNumber(out, f.month, 0, ' ');
        break;
    case 'M':
        appendNumber(out, f.minute, 0, ' ');
        break;
    case 'N':
        if (f.year == 0) {
            out.append("000000");
        } else {
            append2(out, f.year % 100);
            append2(out, f.month);
            append2(out, f.day);
        }
        out.push_back(' ');
        append2(out, f.hour);
        append2(out, f.minute);
        append2(out, f.second);
        break;
    case 'p':
        out.append(f.hour < 12 ? "AM" : "PM");
        break;
    case 'Q':
        // The zero date's placeholder is padded to the ten characters of the
        // date it stands for, so that the time stays in its column.
        if (f.year == 0) {
            out.append("00-00-00  ");
        } else {
            append2(out, f.month);
            out.push_back('-');
            append2(out, f.day);
            out.push_back('-');
            appendNumber(out, f.year, 4, '0');
        }
        out.push_back(' ');
        appendTime(out, f);
        break;
    case 'S':
        appendNumber(out, f.second, 0, ' ');
        break;
    case 't':
        appendNumber(out, f.millisecond, 3, '0');
        break;
    case 'u':
        out.append(shortName(dayName(f.weekday)));
        out.append(", ");
        appendNumber(out, f.day, 0, ' ');
        out.push_back(' ');
        out.append(shortName(monthName(f.month)));
        out.push_back(' ');
        appendNumber(out, f.year, 0, ' ');
        out.push_back(' ');
        appendNumber(out, f.hour, 2, ' ', 2);
        out.push_back(':');
        appendNumber(out, f.minute, 2, ' ', 2);
        out.push_back(':');
        appendNumber(out, f.second, 2, ' ', 2);
        break;
    case 'w':
        appendNumber(out, f.weekday, 0, ' ');
        break;
    case 'x':
        out.append(shortName(monthName(f.month)));
        out.push_back(' ');
        appendNumber(out, f.day, 0, ' ');
        out.append(", ");
        appendNumber(out, f.year, 4, ' ');
        break;
    case 'X':
        appendTime(out, f);
        break;
    case 'y':
        append2(out, f.year % 100);
        break;
    case 'Y':
        appendNumber(out, f.year, 0, ' ');
        break;
    case 'z':
        appendDayMonthYear(out, f);
        break;
    case 'Z':
        appendDayMonthYear(out, f);
        out.push_back(' ');
        appendHourMinute(out, f);
        break;
    case '%':
        out.push_back('%');
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

std::string_view dayName(int32_t weekday) {
    if (weekday < 1 || weekday > 7)
        return {};
    return kDayNames[static_cast<std::size_t>(weekday - 1)];
}

std::string_view monthName(int32_t month) {
    if (month < 1 || month > 12)
        return {};
    return kMonthNames[static_cast<std::size_t>(month - 1)];
}

void appendDateSerial(std::string& out, std::string_view format, DateSerial serial) {
    const Fields fields = computeFields(serial);
    // The format is a C string at heart: a NUL byte ends it.
    const std::size_t end = std::min(format.find('\0'), format.size());
    for (std::size_t i = 0; i < end; ++i) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (++i >= end)
            break; // a lone '%' at the end writes nothing
        if (!appendCode(out, format[i], fields))
            out.push_back(format[i]); // not a code: the character alone
    }
}

std::string formatDateSerial(std::string_view format, DateSerial serial) {
    std::string out;
    appendDateSerial(out, format, serial);
    return out;
}

void appendEntryTime(std::string& out, DateSerial utcDateTime, int32_t timeMode) {
    // Only the fields of "%G" are needed: this runs once per row of a report.
    const DateSerial shown = isLocalTime(timeMode) ? utcToLocal(utcDateTime) : utcDateTime;
    Fields fields;
    computeDate(shown, fields);
    computeHourMinute(shown, fields);
    appendIsoMinute(out, fields);
    if (!isLocalTime(timeMode))
        out.push_back('Z');
}

std::string formatEntryTime(DateSerial utcDateTime, int32_t timeMode) {
    std::string out;
    out.reserve(17);
    appendEntryTime(out, utcDateTime, timeMode);
    return out;
}

} // namespace corvane
