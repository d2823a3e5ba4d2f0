#pragma once

#include <cstdint>
#include <string_view>

#include "core/datetime/date_serial.h"

namespace corvane {

// Field 2 read as sscanf("%4d/%2d/%2d %2d:%2d") reads it; numbers the text does
// not supply count as 0. serialFromDateTime of them with second 0.
// The common "YYYY/MM/DD HH:MM" is read by position, anything else by the
// general reader (parseIndexTimeGeneral); both give the same value.
DateSerial parseIndexTime(std::string_view field);
DateSerial parseIndexTimeGeneral(std::string_view field);

// The five numbers of field 2 (0 where the text does not supply one) and how
// many sscanf("%4d/%2d/%2d %2d:%2d") would have converted. The text ends at
// its first NUL.
int scanIndexTime(std::string_view field, int32_t values[5]);

} // namespace corvane
