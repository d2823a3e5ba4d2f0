#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/datetime/date_serial.h"

namespace corvane {

// Which end of a range a date argument gives: a date alone means the start of
// its day for From and its last minute for To.
enum class RangeEnd { From, To };

// The forms a date argument may take, for the message that refuses one.
inline constexpr std::string_view kDateArgumentForms =
    "2026-12-17T08:00 (the zone times are shown in), 2026-12-17T08:00Z (UTC), 2026-12-17 or "
    "2026-12-17Z (the whole day)";

// Reads an ISO 8601 date argument ("2026-12-17T08:00", with ":SS" or not, or
// a date alone; a trailing "Z" for UTC) as a wall-clock limit in the zone the
// user sees (timeMode): a time without "Z" is taken as it stands, a UTC one is
// converted. nullopt for any other text or a day the calendar does not have.
std::optional<DateSerial> parseDateArgument(std::string_view text, RangeEnd end, int32_t timeMode);

} // namespace corvane
