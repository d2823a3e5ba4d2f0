#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/datetime/date_serial.h"

namespace corvane {

// Expands the one-letter %-codes of the program's date formats (English names,
// independent of the locale) and appends the text to out.
void appendDateSerial(std::string& out, std::string_view format, DateSerial serial);

// The same, returning the text.
std::string formatDateSerial(std::string_view format, DateSerial serial);

// A message time as shown everywhere: "%G" of the local time for timeMode 2,
// otherwise "%GZ" of the UTC time.
std::string formatEntryTime(DateSerial utcDateTime, int32_t timeMode);
void appendEntryTime(std::string& out, DateSerial utcDateTime, int32_t timeMode);

// Full English names; empty for numbers outside the table.
std::string_view dayName(int32_t weekday); // 1 = Sunday .. 7 = Saturday
std::string_view monthName(int32_t month); // 1 = January .. 12 = December

} // namespace corvane
