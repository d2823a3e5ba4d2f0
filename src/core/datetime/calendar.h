#pragma once

#include <cstdint>

namespace corvane {

// The Gregorian calendar's rules, in one place.

// Whether year has a 29 February.
constexpr bool isLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The number of days of month (1..12) in year; 0 for any other month.
constexpr int32_t daysInMonth(int64_t year, int32_t month) {
    constexpr int32_t kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kLength[month - 1];
}

// Whether year (1 or later), month and day name a day of the calendar.
constexpr bool isValidDate(int64_t year, int32_t month, int32_t day) {
    return year >= 1 && day >= 1 && day <= daysInMonth(year, month);
}

} // namespace corvane
