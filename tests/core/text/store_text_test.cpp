#include <gtest/gtest.h>

#include <string>

#include "core/text/store_text.h"

namespace corvane {
namespace {

struct DecodeCase {
    const char* bytes;
    const char* utf8;
};

// ASCII and valid UTF-8 keep their bytes; anything else is read as
// Windows-1252 as a whole, unassigned bytes becoming C1 controls.
TEST(StoreText, DecodesAsTheWindowShows) {
    const DecodeCase cases[] = {
        {"N0CALL & <ops>", "N0CALL & <ops>"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1",
         "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"\x80 \x93x\x94 \x9f", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc5\xb8"},
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        {"\xc3\xa9\xe9", "\xc3\x83\xc2\xa9\xc3\xa9"},     // one bad byte: the whole text is 1252
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                 // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"}, // past U+10FFFF
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},                             // cut sequence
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
}

} // namespace
} // namespace corvane
