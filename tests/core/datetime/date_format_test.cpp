/*
 * Checks the text made from a date serial, a count of seconds held in a double, against fixed
 * expectations. A table of format codes drives a parameterised test, and the same codes are reused
 * to feed odd numbers through the formatter. The other tests cover carrying, column widths, the
 * name tables and the UTC or local form shown for entries. A test that depends on the zone holds a
 * TzGuard while it converts.
 */
#include "core/datetime/date_format.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/datetime/date_serial.h"
#include "tz_guard.h"

namespace corvane {
namespace {

// Tuesday 5 March 2024 08:07:09.250
const DateSerial kExample = serialFromDateTime(2024, 3, 5, 8, 7, 9) + 0.25;

// A format letter with its text for kExample and for serial 0. The zero date has no month, so %b
// gives an empty text, yet it counts as a Sunday and its hour 0 reads 12 on the 12-hour clock. %j
// counts from 0: 5 March 2024 is 31 + 29 + 4 = 64.
struct CodeCase {
    char code;
    const char* example;
    const char* zeroDate;
};

// Every code of the table, for the example and for the zero date.
const CodeCase kCodes[] = {
    {'a', "Tue", "Sun"},
    {'A', "Tuesday", "Sunday"},
    {'b', "Mar", ""},
    {'B', "March", ""},
    {'c', "Mar  5 08:07:09 2024", "  0 00:00:00    0"},
    {'d', "5", "0"},
    {'e', "03/05/24", "00/00/00"},
    {'E', "03/05/24 08:07", "00/00/00 00:00"},
    {'f', "03/05/24", "00/00/00"},
    {'F', "03/05/24 08:07", "00/00/00 00:00"},
    {'g', "2024-03-05", "   0-00-00"},
    {'G', "2024-03-05 08:07", "   0-00-00 00:00"},
    {'h', "08:07", "00:00"},
    {'H', "8", "0"},
    {'I', "8", "12"},
    {'j', "64", "0"},
    {'m', "3", "0"},
    {'M', "7", "0"},
    {'N', "240305 080709", "000000 000000"},
    {'p', "AM", "AM"},
    {'Q', "03-05-2024 08:07:09", "00-00-00   00:00:00"},
    {'S', "9", "0"},
    {'t', "250", "000"},
    {'u', "Tue, 5 Mar 2024 08:07:09", "Sun, 0  0 00:00:00"},
    {'w', "3", "1"},
    {'x', "Mar 5, 2024", " 0,    0"},
    {'X', "08:07:09", "00:00:00"},
    {'y', "24", "00"},
    {'Y', "2024", "0"},
    {'z', " 5-Mar-2024", " 0--0000"},
    {'Z', " 5-Mar-2024 08:07", " 0--0000 00:00"},
    {'%', "%", "%"},
};

class FormatCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(FormatCodeTest, ExampleAndZeroDate) {
    const CodeCase& c = GetParam();
    const std::string format = std::string("%") + c.code;
    EXPECT_EQ(formatDateSerial(format, kExample), c.example);
    EXPECT_EQ(formatDateSerial(format, 0), c.zeroDate);
    // Literal text around the code is copied unchanged.
    EXPECT_EQ(formatDateSerial("<" + format + ">", kExample), std::string("<") + c.example + ">");
}

// gtest takes only letters, digits and underscores in these names, so the percent sign needs a
// word. The prefix keeps %a and %A apart even where case is ignored.
INSTANTIATE_TEST_SUITE_P(
    AllCodes, FormatCodeTest, ::testing::ValuesIn(kCodes), [](const auto& info) {
        const char c = info.param.code;
        if (c == '%')
            return std::string("Percent");
        // islower is undefined for a negative char, hence the cast.
        return std::string(std::islower(static_cast<unsigned char>(c)) ? "lower_" : "upper_") + c;
    });

TEST(FormatDateSerial, LiteralsPercentAndUnknownCodes) {
    // An unknown code writes its own letter, and a lone percent sign at the end writes nothing.
    // "%Y%m%d" runs together as 202435 because %m and %d don't pad.
    struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"%GZ", "2024-03-05 08:07Z"},
        {"%X  ", "08:07:09  "},
        {"%%d", "%d"},
        {"%K", "K"},
        {"%5", "5"},
        {"abc%", "abc"},
        {"%", ""},
        {"", ""},
        {"plain text", "plain text"},
        {"%Y%m%d", "202435"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateSerial(c.format, kExample), c.text) << c.format;
    // A NUL byte ends the format, as in a C string.
    EXPECT_EQ(formatDateSerial(std::string_view("%Y\0%m", 5), kExample), "2024");
}

TEST(FormatDateSerial, CarriesOverAtMidnightAndNoon) {
    // 23:59:59.6 rounds up to midnight and the whole date has to move with it: the year becomes
    // 2025 and %j starts again at 0.
    const DateSerial late = serialFromDateTime(2024, 12, 31, 23, 59, 59) + 0.6;
    EXPECT_EQ(formatDateSerial("%g %X %j", late), "2025-01-01 00:00:00 0");
    const DateSerial midnight = serialFromDate(2024, 3, 5);
    EXPECT_EQ(formatDateSerial("%I %p", midnight), "12 AM");
    EXPECT_EQ(formatDateSerial("%I %p", midnight + 12 * 3600), "12 PM");
    EXPECT_EQ(formatDateSerial("%I %p", midnight + 13 * 3600), "1 PM");
    EXPECT_EQ(formatDateSerial("%j", serialFromDate(2024, 12, 31)), "365");
    EXPECT_EQ(formatDateSerial("%A %w", serialFromDate(2000, 1, 1)), "Saturday 7");
}

TEST(FormatDateSerial, FixedWidthsHoldOverTheCalendar) {
    const char* formats[] = {"%c", "%E", "%G", "%N", "%Q", "%u", "%z", "%Z", "%X", "%t"};
    // Matched to formats by index. A 0 leaves the code out: %u writes the year without padding, so
    // its length follows the year.
    const std::size_t widths[] = {20, 14, 16, 13, 19, 0, 11, 17, 8, 3};
    for (int32_t year : {1, 9, 10, 99, 999, 1000, 2024, 9999}) {
        for (int32_t month : {1, 9, 12}) {
            // 58.999 seconds reach 59 at most when rounded, so the year 9999 can't carry over into
            // a fifth digit.
            const DateSerial s = serialFromDateTime(year, month, 28, 23, 59, 58) + 0.999;
            for (std::size_t i = 0; i < std::size(formats); ++i) {
                if (widths[i] == 0)
                    continue;
                EXPECT_EQ(formatDateSerial(formats[i], s).size(), widths[i])
                    << formats[i] << " " << year << "-" << month;
            }
        }
    }
}

TEST(FormatDateSerial, OddValuesNeverBreakTheFormatter) {
    const double odd[] = {-1.0,
                          -86400.0 * 3 - 0.7,
                          std::nan(""),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max()};
    // One format holds all the codes, so each odd number passes through every one of them.
    std::string all;
    for (const CodeCase& c : kCodes)
        all += std::string("%") + c.code + "|";
    for (double s : odd)
        EXPECT_FALSE(formatDateSerial(all, s).empty());
    // A negative value writes what the arithmetic gives.
    EXPECT_EQ(formatDateSerial("%X", -3600.0 * 5), "-4:-59:-59");
    // The parts add up to -17999, one second nearer to zero than the -18000 passed in, and each
    // carries its own minus sign. %u pads the hour to -04 where %X writes -4.
    EXPECT_EQ(formatDateSerial("%u", -3600.0 * 5), "Sun, 0  0 -04:-59:-59");
}

// Both tables count from 1, with Sunday as day 1. The empty name for month 0 is what %b and %B
// show for the zero date.
TEST(DayAndMonthNames, OutsideTheTableIsEmpty) {
    EXPECT_EQ(dayName(1), "Sunday");
    EXPECT_EQ(dayName(7), "Saturday");
    EXPECT_EQ(dayName(0), "");
    EXPECT_EQ(dayName(8), "");
    EXPECT_EQ(monthName(1), "January");
    EXPECT_EQ(monthName(12), "December");
    EXPECT_EQ(monthName(0), "");
    EXPECT_EQ(monthName(13), "");
}

TEST(FormatEntryTime, UtcOrLocalByTimeMode) {
    const DateSerial utc = serialFromDateTime(2024, 3, 5, 8, 7, 0);
    // Not every system lets a test choose its zone; there these checks are left out.
    if (testing::TzGuard::zoneApplies("Etc/GMT-1")) {
        testing::TzGuard tz("Etc/GMT-1"); // UTC+1, no daylight saving
        EXPECT_EQ(formatEntryTime(utc, 1), "2024-03-05 08:07Z");
        EXPECT_EQ(formatEntryTime(utc, 2), "2024-03-05 09:07");
    }
    testing::TzGuard tz("America/New_York");
    EXPECT_EQ(formatEntryTime(serialFromDateTime(2024, 1, 15, 12, 0, 0), 2), "2024-01-15 07:00");
    EXPECT_EQ(formatEntryTime(serialFromDateTime(2024, 7, 15, 12, 0, 0), 2), "2024-07-15 08:00");
    // 0 is left unshifted: five hours less would be negative and no longer read as the zero date.
    EXPECT_EQ(formatEntryTime(0, 2), "   0-00-00 00:00");
    EXPECT_EQ(formatEntryTime(0, 1), "   0-00-00 00:00Z");

    // appendEntryTime appends, and agrees with the general formatter.
    std::string out = "x";
    appendEntryTime(out, utc, 2);
    EXPECT_EQ(out, "x" + formatDateSerial("%G", utcToLocal(utc)));
    // The steps grow, 1, 4, 15.1, 56.17 and so on, so about twenty values reach from the first
    // seconds to beyond the year 30000, fractions included.
    for (double s = 1.0; s < 1e12; s = s * 3.7 + 0.3)
        ASSERT_EQ(formatEntryTime(s, 1), formatDateSerial("%GZ", s)) << s;
}

} // namespace
} // namespace corvane
