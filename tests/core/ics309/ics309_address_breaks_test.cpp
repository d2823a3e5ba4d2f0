#include <gtest/gtest.h>

#include <string>

#include "core/ics309/ics309_address_breaks.h"

namespace corvane::pdf {
namespace {

// One point a character: the widths are the lengths.
const MeasureText kLength = [](std::string_view text) { return static_cast<double>(text.size()); };

TEST(AddressBreaks, AfterAtSignAndDotsBeforeAHyphen) {
    struct Case {
        const char* address;
        double width;
        const char* lines; // '|' for each line separator
    };
    const Case cases[] = {
        {"ops1@example.org", 16, "ops1@example.org"}, // fits: unchanged
        {"firstname.lastname2@county-eoc.example.net", 26,
         "firstname.lastname2@|county-eoc.example.net"},
        // The at sign, although the hyphen's line would be longer.
        {"a.b@county-emergency-net", 20, "a.b@|county-emergency-net"},
        // A hyphen only where no at sign or dot fits.
        {"ab@verylongcounty-emergency.net", 20, "ab@|verylongcounty-|emergency.net"},
        // A piece wider than the box alone on its line (the layout breaks it).
        {"abcdefghijklmnopqrstuvwxyz@x.org", 10, "abcdefghijklmnopqrstuvwxyz@|x.org"},
        // Blanks break too, and are not drawn at a line's end.
        {"Team Lead <lead@eoc.example.net>", 12, "Team Lead|<lead@eoc.|example.net>"},
    };
    for (const Case& c : cases) {
        std::string scratch;
        std::string got(breakAddress(c.address, c.width, kLength, scratch));
        for (std::size_t at; (at = got.find("\u2028")) != std::string::npos;)
            got.replace(at, 3, "|");
        EXPECT_EQ(got, c.lines) << c.address;
    }
    EXPECT_EQ(widestAddressPiece("firstname.lastname2@county-eoc.example.net", kLength), 10);
    EXPECT_EQ(widestAddressPiece("N0CALL", kLength), 6);
}

} // namespace
} // namespace corvane::pdf
