#pragma once

#include <cstdint>

namespace corvane {

// How times are shown and reported. The numbers are the ones stored in
// Config.ini; a stored number other than Local's means UTC and is kept as it
// is (saved back unchanged).
enum class TimeMode : int32_t { Utc = 1, Local = 2 };

// The number a time mode is stored and passed around as.
constexpr int32_t storedTimeMode(TimeMode mode) {
    return static_cast<int32_t>(mode);
}

// true when a stored time mode means local time; every other number is UTC.
constexpr bool isLocalTime(int32_t timeMode) {
    return timeMode == storedTimeMode(TimeMode::Local);
}

} // namespace corvane
