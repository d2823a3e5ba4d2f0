#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace corvane {

// Seconds since midnight of day number 0 of the proleptic Gregorian calendar
// (1 January of the year 1 is day 365). Zero or less is "no date".
using DateSerial = double;

// Midnight of the given date; 0 for month outside 1..12, day outside 1..31 or
// year below 1. A day past the month's end runs on into the next month.
DateSerial serialFromDate(int32_t year, int32_t month, int32_t day);

// The local zone's short name at a UTC instant ("EST"; on Windows the
// offset, "UTC-5"); empty when the system gives none.
std::string localZoneNameAt(DateSerial utc);

// The local zone's names of the current year: "EST/EDT" where it keeps
// daylight saving time (standard first, south of the equator too), else one.
std::string localZoneNames();

// serialFromDate plus the time of day; the time fields are not range-checked.
DateSerial serialFromDateTime(int32_t year, int32_t month, int32_t day, int32_t hour,
                              int32_t minute, int32_t second);

// Year and 0-based day of the year; 0, 0 for the zero date or NaN.
void splitYearDay(DateSerial serial, int32_t& year, int32_t& dayOfYear);

// Year, month 1..12 and day 1..31; 0, 0, 0 for the zero date or NaN.
void splitDate(DateSerial serial, int32_t& year, int32_t& month, int32_t& day);

// Month 1..12 and day 1..31 of a 0-based day of the given year.
void splitDayOfYear(int32_t year, int32_t dayOfYear, int32_t& month, int32_t& day);

// The local wall-clock time now, with milliseconds.
DateSerial currentLocalSerial();

// The UTC time now, with milliseconds.
DateSerial currentUtcSerial();

// "Now" in the zone the user sees: local time for timeMode 2, else UTC.
DateSerial currentDisplaySerial(int32_t timeMode);

// Midnight at the start of the serial's day; 0 means "today" (local).
DateSerial startOfDay(DateSerial serial);

// The local wall-clock time of a UTC serial, with the zone rules in force at
// that instant (daylight saving included). The zero date stays the zero date.
DateSerial utcToLocal(DateSerial utc);

// The serial's time in the zone the user sees: utcToLocal for timeMode 2,
// the UTC value itself otherwise.
DateSerial toDisplayTime(DateSerial utc, int32_t timeMode);

// Conversions to and from the system clock (UTC).
DateSerial serialFromTimePoint(std::chrono::system_clock::time_point tp);
std::chrono::system_clock::time_point timePointFromSerial(DateSerial utc);

// Test seams: a replacement for the system clock (nullptr restores it), and a
// reset of the cached zone rules after a test changes TZ.
using ClockSource = std::chrono::system_clock::time_point (*)();
void setClockSourceForTesting(ClockSource source);
void resetTimeZoneCache();

} // namespace corvane
