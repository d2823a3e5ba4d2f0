/*
 * Turns a date and time field into five numbers and then into a date serial with second 0. The
 * fixed layout is read by position; every other shape goes to a scanner whose number and literal
 * steps move one shared cursor. The first step that fails ends the scan and leaves the remaining
 * numbers at 0. Ranges are not checked here, so a month of 13 reaches serialFromDateTime
 * unchanged.
 */
#include "core/store/index_time.h"

#include <cstring>

namespace corvane {
namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int scanIndexTime(std::string_view field, int32_t values[5]) {
    for (int i = 0; i < 5; ++i)
        values[i] = 0;
    const char* p = field.data();
    const char* end = p + field.size();
    if (const void* nul = field.empty() ? nullptr : std::memchr(p, '\0', field.size()))
        end = static_cast<const char*>(nul);

    // "%Nd": white space skipped (not counted), an optional sign counted in the width.
    auto number = [&](int width, int32_t& value) {
        while (p < end && isCSpace(*p))
            ++p;
        if (p == end)
            return false;
        bool negative = false;
        int used = 0;
        // The sign uses up width, so two places of "-12" give -1 and leave the 2 unread.
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
            ++used;
        }
        // At most four digits are taken, so v cannot overflow.
        int32_t v = 0;
        int digits = 0;
        for (; used < width && p < end && isDigit(*p); ++p, ++used, ++digits)
            v = v * 10 + (*p - '0');
        // A lone sign ends here with the cursor already past it; that does no harm because a
        // failed number ends the scan.
        if (digits == 0)
            return false;
        value = negative ? -v : v;
        return true;
    };
    // Unlike a number, a literal skips no white space: "2024 /05" stops after the year and returns
    // 1.
    auto literal = [&](char c) {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    };

    if (!number(4, values[0]))
        return 0;
    if (!literal('/') || !number(2, values[1]))
        return 1;
    if (!literal('/') || !number(2, values[2]))
        return 2;
    while (p < end && isCSpace(*p)) // the format's blank: any run, none included
        ++p;
    if (!number(2, values[3]))
        return 3;
    if (!literal(':') || !number(2, values[4]))
        return 4;
    return 5;
}

DateSerial parseIndexTimeGeneral(std::string_view field) {
    int32_t v[5];
    // The count is dropped on purpose of the zeros: "2024/05" is converted as 2024, 5, 0, 0, 0.
    scanIndexTime(field, v);
    return serialFromDateTime(v[0], v[1], v[2], v[3], v[4], 0);
}

DateSerial parseIndexTime(std::string_view field) {
    // Nearly every field is "YYYY/MM/DD HH:MM": read it by position. Whatever
    // follows the minute is what the general reader would leave unread too.
    if (field.size() >= 16) {
        const char* p = field.data();
        // Characters below '0' wrap to large unsigned values, so the single test against 9 rejects
        // both sides.
        const auto digit = [p](int i) { return static_cast<unsigned>(p[i] - '0'); };
        bool fixed = p[4] == '/' && p[7] == '/' && p[10] == ' ' && p[13] == ':';
        for (const int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15})
            fixed = fixed && digit(i) <= 9;
        if (fixed) {
            const auto two = [&](int i) {
                return static_cast<int32_t>(digit(i) * 10 + digit(i + 1));
            };
            // For "2024/05/06 12:30" the year is 20 * 100 + 24.
            return serialFromDateTime(two(0) * 100 + two(2), two(5), two(8), two(11), two(14), 0);
        }
    }
    return parseIndexTimeGeneral(field);
}

} // namespace corvane
