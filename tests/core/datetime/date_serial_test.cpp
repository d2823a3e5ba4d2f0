/*
 * Pins down the date serial: seconds, with fractions, counted from the first day of a notional
 * year 0. The first tests turn calendar fields into serials and split them back, with the rounding
 * near midnight and the values that give no date. The later ones put a fixed clock and a chosen
 * zone in place to check the current time, the start of a day and the shift from UTC to local
 * time. Clock and zone are shared by the whole process, so each test that changes them does so
 * through a scoped guard or the fixture.
 */
#include "core/datetime/date_serial.h"

#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tz_guard.h"

namespace corvane {
namespace {

// Serials count seconds, so a date without a time is a whole multiple of this.
constexpr double kDay = 86400.0;

TEST(SerialFromDate, ReferenceDayNumbers) {
    EXPECT_EQ(serialFromDate(2000, 1, 1), kDay * 730484);
    EXPECT_EQ(serialFromDate(1900, 1, 1), kDay * 693960);
    EXPECT_EQ(serialFromDate(1990, 1, 1), kDay * 726832);
    // The notional year 0 has 365 days, so the first day of year 1 is day number 365, and 365 *
    // 86400 = 31536000.
    EXPECT_EQ(serialFromDate(1, 1, 1), 31536000.0);
    EXPECT_EQ(serialFromDate(1970, 1, 1), kDay * 719527);
}

TEST(SerialFromDate, LeapYears) {
    // 2000 is a leap year because 400 divides it, so 1 March comes 60 days after 1 January. 1900
    // is divisible by 100 but not by 400 and gets 59.
    EXPECT_EQ(serialFromDate(2000, 2, 29) - serialFromDate(2000, 1, 1), 59 * kDay);
    EXPECT_EQ(serialFromDate(2000, 3, 1) - serialFromDate(2000, 1, 1), 60 * kDay);
    EXPECT_EQ(serialFromDate(1900, 3, 1) - serialFromDate(1900, 1, 1), 59 * kDay);
    EXPECT_EQ(serialFromDate(2024, 12, 31) - serialFromDate(2024, 1, 1), 365 * kDay);
}

TEST(SerialFromDate, InvalidFieldsGiveZeroAndDaysRunOn) {
    // A day is checked only against 31, not against its month: 31 February 2023 runs three days
    // past the 28th, to 3 March. Day 32 is refused and gives 0.
    EXPECT_EQ(serialFromDate(2023, 2, 31), serialFromDate(2023, 3, 3));
    for (auto [y, m, d] : {std::tuple{2023, 13, 1},
                           {2023, 1, 0},
                           {2023, 1, 32},
                           {0, 1, 1},
                           {2023, 0, 1},
                           {-5, 1, 1}})
        EXPECT_EQ(serialFromDate(y, m, d), 0) << y << "-" << m << "-" << d;
    // Huge years must not overflow.
    EXPECT_GT(serialFromDate(std::numeric_limits<int32_t>::max(), 12, 31), 0);
}

TEST(SerialFromDateTime, AddsTheTimeAndSplitsBack) {
    const DateSerial s = serialFromDateTime(2024, 3, 15, 12, 34, 56);
    EXPECT_EQ(s, serialFromDate(2024, 3, 15) + 12 * 3600 + 34 * 60 + 56);
    int32_t y, m, d;
    splitDate(s, y, m, d);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 15);
    // Hour 24 is midnight of the next day; invalid dates keep the time part.
    EXPECT_EQ(serialFromDateTime(2024, 3, 15, 24, 0, 0), serialFromDate(2024, 3, 16));
    // The invalid date counts as 0, which leaves 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(serialFromDateTime(0, 0, 0, 1, 2, 3), 3723);
    // Out-of-range time fields wrap as a 32-bit sum instead of overflowing.
    EXPECT_TRUE(std::isfinite(serialFromDateTime(2024, 1, 1, INT32_MAX, INT32_MAX, INT32_MAX)));
}

TEST(SplitDate, HalfSecondBeforeMidnight) {
    const DateSerial midnight = serialFromDate(2024, 3, 16);
    int32_t y, m, d;
    // 0.49 is added before the fraction is dropped. From 0.48 seconds before midnight that lands
    // 0.01 past it, on the 16th; from 0.5 before, it stays 0.01 short, on the 15th.
    splitDate(midnight - 0.48, y, m, d);
    EXPECT_EQ(d, 16);
    splitDate(midnight - 0.5, y, m, d);
    EXPECT_EQ(d, 15);
}

TEST(SplitDate, ZeroNegativeNanAndInfinite) {
    for (double s : {0.0, -1.0, -1e300, std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300}) {
        // Starting at 9 shows that the functions really write their zeros and don't just leave the
        // outputs alone.
        int32_t y = 9, m = 9, d = 9, yd = 9;
        splitDate(s, y, m, d);
        splitYearDay(s, y, yd);
        EXPECT_EQ(y, 0) << s;
        EXPECT_EQ(yd, 0) << s;
        splitDate(s, y, m, d);
        EXPECT_EQ(m, 0) << s;
        EXPECT_EQ(d, 0) << s;
    }
}

TEST(SplitDate, InvertsSerialFromDateOverTheCalendar) {
    // Every day of several centuries, both starting-year shortcuts and the
    // century table included.
    for (int32_t year : {1,    2,    99,   100,  101,  399,  400,  401,  1582, 1899, 1900,
                         1901, 1989, 1990, 1999, 2000, 2023, 2024, 2100, 2400, 9999, 12345}) {
        for (int32_t month = 1; month <= 12; ++month) {
            for (int32_t day = 1; day <= 31; ++day) {
                // The last whole second of the day is the hardest one: the rounding must not push
                // it into the next day.
                const DateSerial s = serialFromDateTime(year, month, day, 23, 59, 59);
                int32_t y, m, d;
                splitDate(s, y, m, d);
                // The loop asks for day 31 of every month. 31 April comes back as 1 May, which is
                // right but can't be compared with the fields put in.
                if (m != month) // a day past the month's end runs on
                    continue;
                ASSERT_EQ(y, year);
                ASSERT_EQ(d, day) << year << "-" << month;
            }
        }
    }
}

TEST(SplitYearDay, DayOfYear) {
    int32_t y, yd;
    splitYearDay(serialFromDate(2024, 12, 31), y, yd);
    EXPECT_EQ(y, 2024);
    // The day of the year counts from 0, so 365 is the last day of a leap year and 364 that of a
    // common one.
    EXPECT_EQ(yd, 365);
    splitYearDay(serialFromDate(2023, 12, 31), y, yd);
    EXPECT_EQ(yd, 364);
    splitYearDay(serialFromDate(2023, 1, 1), y, yd);
    EXPECT_EQ(yd, 0);
    // Before the year 1: the notional year 0, counted from day number 0.
    splitYearDay(100 * kDay + 5, y, yd);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(yd, 100);
    int32_t m, d;
    // Day number 364 is the last of the notional year 0; the next one is already 1 January of year
    // 1.
    splitDate(364 * kDay, y, m, d);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);
}

// A plain function, since the clock source is set by its address. The fraction .750 is exact in
// binary, so a serial made from it can be turned back without loss.
std::chrono::system_clock::time_point fixedClock() {
    // 2024-07-04 16:30:15.750 UTC
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1720110615750LL));
}

// Puts the fixed clock in place for each test and takes it out afterwards, else later tests in the
// same process would still see July 2024. The zone guard is a member, so it's set before SetUp and
// outlives TearDown.
class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override { setClockSourceForTesting(&fixedClock); }
    void TearDown() override { setClockSourceForTesting(nullptr); }
    testing::TzGuard tz{"America/New_York"};
};

TEST_F(ClockTest, CurrentTimesFollowTheClockSeam) {
    EXPECT_DOUBLE_EQ(currentUtcSerial(), serialFromDateTime(2024, 7, 4, 16, 30, 15) + 0.75);
    // New York is on daylight time in July: 16:30:15 UTC less four hours is 12:30:15.
    EXPECT_DOUBLE_EQ(currentLocalSerial(), serialFromDateTime(2024, 7, 4, 12, 30, 15) + 0.75);
    EXPECT_DOUBLE_EQ(currentDisplaySerial(2), currentLocalSerial());
    EXPECT_DOUBLE_EQ(currentDisplaySerial(1), currentUtcSerial());
    EXPECT_EQ(serialFromTimePoint(fixedClock()), currentUtcSerial());
    EXPECT_EQ(timePointFromSerial(currentUtcSerial()), fixedClock());
}

TEST_F(ClockTest, StartOfDay) {
    // 0 asks for the current day, which here is that of the fixed clock.
    EXPECT_EQ(startOfDay(0), serialFromDate(2024, 7, 4));
    // 0.1 + 0.49 carries 23:59:59.5 over into the next day.
    EXPECT_EQ(startOfDay(serialFromDateTime(2024, 3, 15, 23, 59, 59) + 0.5),
              serialFromDate(2024, 3, 16));
    EXPECT_EQ(startOfDay(serialFromDateTime(2024, 3, 15, 12, 0, 0)), serialFromDate(2024, 3, 15));
    // A negative serial doesn't mean today, as 0 does; it gives 0.
    EXPECT_EQ(startOfDay(-5), 0);
}

// An instant in UTC and the wall clock expected for it in the zone.
struct LocalCase {
    const char* zone;
    DateSerial utc;
    DateSerial local;
};

class UtcToLocalTest : public ::testing::TestWithParam<LocalCase> {};

TEST_P(UtcToLocalTest, UsesTheRulesInForceAtThatInstant) {
    const LocalCase& c = GetParam();
    // Where the zone is fixed by the system, only the cases of that very zone can run.
    if (!testing::TzGuard::zoneApplies(c.zone))
        GTEST_SKIP() << "the system's zone is not " << c.zone;
    testing::TzGuard tz(c.zone);
    // Twice: the second answer comes from the cache.
    EXPECT_EQ(utcToLocal(c.utc), c.local);
    EXPECT_EQ(utcToLocal(c.utc), c.local);
}

// In New York clocks jump at 07:00 UTC on 10 March, from 01:59:59 to 03:00, and go back at 06:00
// UTC on 3 November, so 01:00 to 01:59 comes twice. Lord Howe goes from UTC+10:30 to UTC+11 at
// 15:30 UTC: 15:29 is 01:59, one minute later it's 02:30. An offset remembered for a whole UTC
// hour would be wrong for half of that one.
INSTANTIATE_TEST_SUITE_P(
    Zones, UtcToLocalTest,
    ::testing::Values(
        // Winter and summer messages, whenever they are read.
        LocalCase{"America/New_York", serialFromDateTime(2024, 1, 15, 12, 0, 0),
                  serialFromDateTime(2024, 1, 15, 7, 0, 0)},
        LocalCase{"America/New_York", serialFromDateTime(2024, 7, 15, 12, 0, 0),
                  serialFromDateTime(2024, 7, 15, 8, 0, 0)},
        // The hours around the spring and autumn changes.
        LocalCase{"America/New_York", serialFromDateTime(2024, 3, 10, 6, 59, 59),
                  serialFromDateTime(2024, 3, 10, 1, 59, 59)},
        LocalCase{"America/New_York", serialFromDateTime(2024, 3, 10, 7, 0, 0),
                  serialFromDateTime(2024, 3, 10, 3, 0, 0)},
        LocalCase{"America/New_York", serialFromDateTime(2024, 11, 3, 5, 59, 0),
                  serialFromDateTime(2024, 11, 3, 1, 59, 0)},
        LocalCase{"America/New_York", serialFromDateTime(2024, 11, 3, 6, 0, 0),
                  serialFromDateTime(2024, 11, 3, 1, 0, 0)},
        // Fractions of a second survive the shift.
        LocalCase{"America/New_York", serialFromDateTime(2024, 1, 15, 12, 0, 0) + 0.25,
                  serialFromDateTime(2024, 1, 15, 7, 0, 0) + 0.25},
        // A change in the middle of a UTC hour (half-hour daylight saving).
        LocalCase{"Australia/Lord_Howe", serialFromDateTime(2024, 10, 5, 15, 29, 0),
                  serialFromDateTime(2024, 10, 6, 1, 59, 0)},
        LocalCase{"Australia/Lord_Howe", serialFromDateTime(2024, 10, 5, 15, 30, 0),
                  serialFromDateTime(2024, 10, 6, 2, 30, 0)},
        LocalCase{"UTC", serialFromDateTime(2024, 7, 15, 12, 0, 0),
                  serialFromDateTime(2024, 7, 15, 12, 0, 0)},
        LocalCase{"Etc/GMT-1", serialFromDateTime(2024, 3, 5, 8, 7, 0),
                  serialFromDateTime(2024, 3, 5, 9, 7, 0)}));

// The zone's short names, as the window's Time heading and status line show
// them: the abbreviations where the system has them, the offsets on Windows.
TEST(LocalZoneNames, StandardFirstThenDaylight) {
    struct Case {
        const char* zone;
        const char* names;        // of the current year
        const char* windowsNames; // Windows has no abbreviations
    };
    // Sydney begins the year on daylight time, so AEST in front shows that the order isn't that of
    // the calendar. A zone without daylight saving has one name and no slash.
    for (const Case& c : {Case{"America/New_York", "EST/EDT", "UTC-5/UTC-4"},
                          Case{"Australia/Sydney", "AEST/AEDT", ""},
                          Case{"Asia/Kolkata", "IST", ""}, Case{"UTC", "UTC", ""}}) {
        if (!testing::TzGuard::zoneApplies(c.zone))
            continue;
        testing::TzGuard tz(c.zone);
        EXPECT_EQ(localZoneNames(), testing::TzGuard::zoneCanChange() ? c.names : c.windowsNames)
            << c.zone;
    }
    // In July the single name must be the daylight one, not simply the first of the pair.
    testing::TzGuard tz("America/New_York");
    EXPECT_EQ(localZoneNameAt(serialFromDateTime(2024, 7, 15, 12, 0, 0)),
              testing::TzGuard::zoneCanChange() ? "EDT" : "UTC-4");
}

TEST(UtcToLocal, ZeroNegativeAndNanStayUnchanged) {
    testing::TzGuard tz("America/New_York");
    // 0 stands for no date; shifted by five hours it would turn into a negative number.
    EXPECT_EQ(utcToLocal(0), 0);
    EXPECT_EQ(utcToLocal(-7), -7);
    // NaN is unequal even to itself, so EXPECT_EQ can't be used here.
    EXPECT_TRUE(std::isnan(utcToLocal(std::nan(""))));
    // Far outside the zone database: no crash, a finite shift.
    EXPECT_TRUE(std::isfinite(utcToLocal(1e300) - 1e300 + 1));
    EXPECT_TRUE(std::isinf(utcToLocal(std::numeric_limits<double>::infinity())));
    // Before 1970 the rules of that time apply too.
    EXPECT_EQ(utcToLocal(serialFromDateTime(1960, 1, 15, 12, 0, 0)),
              serialFromDateTime(1960, 1, 15, 7, 0, 0));
}

TEST(UtcToLocal, CacheFollowsAZoneChange) {
    if (!testing::TzGuard::zoneCanChange())
        GTEST_SKIP() << "the zone is the system's and cannot change here";
    // The same instant is converted in both zones. A cache that looked only at the instant would
    // give Tokyo the five hours back that it had stored for New York.
    const DateSerial utc = serialFromDateTime(2024, 1, 15, 12, 0, 0);
    {
        testing::TzGuard tz("America/New_York");
        EXPECT_EQ(utcToLocal(utc), utc - 5 * 3600);
    }
    {
        testing::TzGuard tz("Asia/Tokyo");
        EXPECT_EQ(utcToLocal(utc), utc + 9 * 3600);
    }
}

// Mode 2 is the only one that shifts; 0 is shown as UTC just as 1 is.
TEST(ToDisplayTime, LocalOnlyForTimeMode2) {
    testing::TzGuard tz("America/New_York");
    const DateSerial utc = serialFromDateTime(2024, 1, 15, 12, 0, 0);
    EXPECT_EQ(toDisplayTime(utc, 2), utc - 5 * 3600);
    EXPECT_EQ(toDisplayTime(utc, 1), utc);
    EXPECT_EQ(toDisplayTime(utc, 0), utc);
}

} // namespace
} // namespace corvane
