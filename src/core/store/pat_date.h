#pragma once

#include <string_view>

#include "core/datetime/date_serial.h"

namespace corvane {

// A Pat "Date" value as a UTC DateSerial with whole minutes. Read are
// "YYYY/MM/DD HH:MM", "YYYY-MM-DD HH:MM" and "YYYY.MM.DD HH:MM" (UTC), and an
// RFC 5322 date with a numeric zone ("Fri, 14 Mar 2025 09:26:45 +0100", the
// day name and the seconds optional), converted to UTC with the seconds
// dropped. Anything else, an impossible date included, gives the zero date.
DateSerial parsePatDate(std::string_view value);

} // namespace corvane
