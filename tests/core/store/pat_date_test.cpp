#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/pat_date.h"
#include "pat_test_support.h"

namespace corvane {
namespace {

struct DateCase {
    const char* value;
    const char* expected; // UTC, or "zero"
};

const std::vector<DateCase> kDates = {
    {"2025/03/14 09:26", "2025-03-14 09:26"},
    {"2025-03-14 09:26", "2025-03-14 09:26"},
    {"2025.03.14 09:26", "2025-03-14 09:26"},
    {"2024/02/29 23:59", "2024-02-29 23:59"},
    {"0001/01/01 00:00", "0001-01-01 00:00"},
    {"2025/03/14 9:26", "zero"},
    {"2025/3/14 09:26", "zero"},
    {"2025/03-14 09:26", "zero"},
    {"2025/03/14 09:26:00", "zero"},
    {"2025/03/14  09:26", "zero"},
    {"2025/03/14T09:26", "zero"},
    {"20250314092600", "zero"},
    {"2025/02/29 10:00", "zero"},
    {"2025/13/01 10:00", "zero"},
    {"2025/04/31 10:00", "zero"},
    {"2025/03/14 24:00", "zero"},
    {"2025/03/14 23:60", "zero"},
    {"0000/01/01 10:00", "zero"},
    {"", "zero"},
    {"Fri, 14 Mar 2025 09:26:45 +0000", "2025-03-14 09:26"},
    {"Fri, 14 Mar 2025 09:26 -0000", "2025-03-14 09:26"},
    {"14 Mar 2025 09:26:59 +0100", "2025-03-14 08:26"},
    {"Fri,14 Mar 2025 09:26 -0530", "2025-03-14 14:56"},
    {"Wed, 31 Dec 2025 23:30 -0100", "2026-01-01 00:30"},
    {"Thu, 1 Jan 2026 00:10:00 +0200", "2025-12-31 22:10"},
    {"fri, 14 mar 2025 09:26 +0000", "2025-03-14 09:26"},
    {"Fri, 14 Mar 2025 09:26:45 GMT", "zero"},
    {"Fri, 14 Mar 2025 09:26:45", "zero"},
    {"Fri, 14 Mar 2025 09:26:45 +01", "zero"},
    {"Fri, 14 Mar 2025 09:26:45 +0100 (CET)", "zero"},
    {"Fri, 14 Mar 25 09:26:45 +0100", "zero"},
    {"Fri, 30 Feb 2025 09:26:45 +0100", "zero"},
    {"Fri, 14 Mar 2025 09:26:45 +2400", "zero"},
    {"Fri, 14 Mar 2025 09:26:61 +0000", "zero"},
    {"Xyz, 14 Mar 2025 09:26 +0000", "zero"},
};

class PatDateTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(PatDateTable, Reads) {
    EXPECT_EQ(test::utcText(parsePatDate(GetParam().value)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, PatDateTable, ::testing::ValuesIn(kDates));

} // namespace
} // namespace corvane
