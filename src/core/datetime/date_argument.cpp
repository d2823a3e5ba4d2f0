/*
 * Parses a date argument by fixed positions: date fields at 0, 5 and 8, time fields at 11, 14 and
 * 17. A trailing 'Z' is removed first, so the length checks see the same text with or without it,
 * and conversion to the displayed zone comes last.
 */
#include "core/datetime/date_argument.h"

#include "core/datetime/calendar.h"

namespace corvane {

namespace {

// The number of width digits at pos, or nullopt.
std::optional<int32_t> digitsAt(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size())
        return std::nullopt;
    int32_t value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<DateSerial> parseDateArgument(std::string_view text, RangeEnd end, int32_t timeMode) {
    const bool utc = !text.empty() && (text.back() == 'Z' || text.back() == 'z');
    if (utc)
        text.remove_suffix(1);
    // YYYY-MM-DD
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    // A day read at position 8 proves that the text has at least 10 characters, so the
    // short-circuit keeps text[4] and text[7] within it.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-' ||
        !isValidDate(*year, *month, *day))
        return std::nullopt;
    // Used for a date alone; a given time replaces both.
    int32_t hour = end == RangeEnd::To ? 23 : 0;
    int32_t minute = end == RangeEnd::To ? 59 : 0;
    int32_t second = 0;
    if (text.size() != 10) {
        // THH:MM or THH:MM:SS
        const auto h = digitsAt(text, 11, 2);
        const auto m = digitsAt(text, 14, 2);
        if ((text[10] != 'T' && text[10] != 't') || !h || !m || text.size() < 16 ||
            text[13] != ':' || *h > 23 || *m > 59)
            return std::nullopt;
        hour = *h;
        minute = *m;
        second = 0;
        if (text.size() != 16) {
            const auto s = digitsAt(text, 17, 2);
            if (text.size() != 19 || text[16] != ':' || !s || *s > 59)
                return std::nullopt;
            second = *s;
        }
    }
    const DateSerial serial = serialFromDateTime(*year, *month, *day, hour, minute, second);
    // The whole-day default is converted too: "2026-12-17Z" as To is 23:59 UTC, then shifted.
    return utc ? toDisplayTime(serial, timeMode) : serial;
}

} // namespace corvane
