#include <gtest/gtest.h>

#include <string>

#include "core/text/ascii.h"
#include "core/text/store_text.h"

namespace corvane {
namespace {

struct DecodeCase {
    const char* bytes;
    const char* utf8;
};

// ASCII and valid UTF-8 keep their bytes, UTF-8 cut inside its last
// character loses that piece; anything else is read as Windows-1252 as a
// whole, unassigned bytes becoming C1 controls.
TEST(StoreText, DecodesAsTheWindowShows) {
    const DecodeCase cases[] = {
        {"N0CALL & <ops>", "N0CALL & <ops>"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1",
         "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"\x80 \x93x\x94 \x9f", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc5\xb8"},
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        {"\xc3\xa9\x80x", "\xc3\x83\xc2\xa9\xe2\x82\xac"
                          "x"},                           // one bad byte: the whole text is 1252
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                 // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"}, // past U+10FFFF
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"}, // a cut sequence alone: not shown to be UTF-8
        {"caf\xe9", "caf\xc3\xa9"},           // ASCII before it: Windows-1252, as before
        // UTF-8 cut to its capacity inside a character: the piece goes.
        {"\xce\x9a\xce\xb1\xce", "\xce\x9a\xce\xb1"},                 // Greek
        {"\xd0\x9f\xd1\x80\xd0", "\xd0\x9f\xd1\x80"},                 // Cyrillic
        {"\xe6\x97\xa5\xe6\x9c", "\xe6\x97\xa5"},                     // CJK
        {"\xc3\xa9 \xf0\x9f\x92", "\xc3\xa9 "},                       // emoji
        {"\xc3\xa9\xe0\x80", "\xc3\x83\xc2\xa9\xc3\xa0\xe2\x82\xac"}, // no such start
        {"\xc3\xa9\xed\xa0", "\xc3\x83\xc2\xa9\xc3\xad\xc2\xa0"},     // a surrogate's start
        {"\xc3\xa9\xf4\x90", "\xc3\x83\xc2\xa9\xc3\xb4\xc2\x90"},     // past U+10FFFF
        {"\xc3\xa9\x80\x80\x80", "\xc3\x83\xc2\xa9\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"}, // no lead
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(decodeStoreText(c.bytes), c.utf8) << c.bytes;
        EXPECT_TRUE(isValidUtf8(decodeStoreText(c.bytes))) << c.bytes;
    }
}

TEST(StoreText, CutsOnlyBetweenCharacters) {
    EXPECT_EQ(cutAtCharacter("ab\xc3\xa9", 3), "ab");
    EXPECT_EQ(cutAtCharacter("ab\xc3\xa9", 4), "ab\xc3\xa9");
    EXPECT_EQ(cutAtCharacter("ab\xe9x", 3), "ab\xe9"); // not UTF-8: bytes are characters
    // The settings' capacity (100 bytes with the end): 60 "Ω" keep 49 whole.
    std::string omegas;
    for (int i = 0; i < 60; ++i)
        omegas += "\xce\xa9";
    EXPECT_EQ(clipText(omegas, 100), omegas.substr(0, 98));
    EXPECT_EQ(clipText("N0CALL", 100), "N0CALL");
}

} // namespace
} // namespace corvane
