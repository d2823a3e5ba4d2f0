#include "core/datetime/date_argument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/datetime/time_mode.h"
#include "tz_guard.h"

namespace corvane {
namespace {

constexpr int32_t kLocal = storedTimeMode(TimeMode::Local);
constexpr int32_t kUtc = storedTimeMode(TimeMode::Utc);

DateSerial at(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s = 0) {
    return serialFromDateTime(y, mo, d, h, mi, s);
}

// The arguments read as wall-clock limits of the zone the user sees (New
// York here: UTC-5 in winter, UTC-4 in summer).
TEST(DateArgument, FormsAndZones) {
    testing::TzGuard zone("America/New_York");
    struct {
        const char* text;
        RangeEnd end;
        int32_t timeMode;
        DateSerial expected;
    } cases[] = {
        {"2026-12-17T08:00", RangeEnd::From, kLocal, at(2026, 12, 17, 8, 0)},
        {"2026-12-17t08:00:30", RangeEnd::To, kLocal, at(2026, 12, 17, 8, 0, 30)},
        {"2026-12-17", RangeEnd::From, kLocal, at(2026, 12, 17, 0, 0)},
        {"2026-12-17", RangeEnd::To, kLocal, at(2026, 12, 17, 23, 59)},
        // UTC, converted to the local wall clock (winter and summer offsets).
        {"2026-12-17T13:00Z", RangeEnd::From, kLocal, at(2026, 12, 17, 8, 0)},
        {"2026-07-01T12:00Z", RangeEnd::From, kLocal, at(2026, 7, 1, 8, 0)},
        {"2026-12-17Z", RangeEnd::To, kLocal, at(2026, 12, 17, 18, 59)},
        // Shown in UTC: a time without Z is UTC already, and Z changes nothing.
        {"2026-12-17T13:00", RangeEnd::From, kUtc, at(2026, 12, 17, 13, 0)},
        {"2026-12-17T13:00Z", RangeEnd::From, kUtc, at(2026, 12, 17, 13, 0)},
        // Daylight saving edges: the local hour that is skipped stands as
        // typed; on the day clocks go back, the hours on both sides of the
        // change come out one hour apart.
        {"2026-03-08T02:30", RangeEnd::From, kLocal, at(2026, 3, 8, 2, 30)},
        {"2026-03-08T06:59Z", RangeEnd::From, kLocal, at(2026, 3, 8, 1, 59)},
        {"2026-03-08T07:00Z", RangeEnd::From, kLocal, at(2026, 3, 8, 3, 0)},
        {"2026-11-01T05:59Z", RangeEnd::From, kLocal, at(2026, 11, 1, 1, 59)},
        {"2026-11-01T06:00Z", RangeEnd::From, kLocal, at(2026, 11, 1, 1, 0)},
        {"2024-02-29", RangeEnd::From, kLocal, at(2024, 2, 29, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto value = parseDateArgument(c.text, c.end, c.timeMode);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
}

TEST(DateArgument, RefusesOtherText) {
    for (const char* text : {"",
                             "Z",
                             "2026-12-17T",
                             "2026-12-17 08:00",
                             "2026-12-17T8:00",
                             "2026-12-17T08",
                             "2026-12-17T24:00",
                             "2026-12-17T08:60",
                             "2026-12-17T08:00:60",
                             "2026-02-29",
                             "2026-13-01",
                             "2026-00-10",
                             "2026-12-00",
                             "17.12.2026",
                             "2026/12/17",
                             "26-12-17",
                             "2026-12-17T08:00+01:00",
                             "2026-12-17T08:00ZZ",
                             "2026-12-17T08:00:00.5",
                             "+2026-12-17",
                             "yesterday"})
        EXPECT_FALSE(parseDateArgument(text, RangeEnd::From, kLocal).has_value()) << text;
}

} // namespace
} // namespace corvane
