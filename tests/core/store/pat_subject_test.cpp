/*
 * Feeds subject header values through decodePatSubject and checks the UTF-8 text that comes back.
 * A table of named cases drives one parameterized test, so a new rule needs only a new row. The
 * rows cover encoded words that decode, malformed or unsupported ones that stay as written, and
 * raw bytes outside such words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/pat_subject.h"
#include "core/text/store_text.h"

namespace corvane {
namespace {

struct SubjectCase {
    const char* name;
    std::string value;
    std::string expected;
};

// In Latin1Q the escape =DC is the single byte 0xDC, which becomes the two bytes C3 9C, and the
// underscore becomes a blank. Literals are split after a hex escape where the next letter is a hex
// digit, since \x9C followed by b would be read as one escape. The backslash in EmptyWord keeps
// the two question marks from starting a trigraph.
const std::vector<SubjectCase> kSubjects = {
    {"Plain", "Net check-in", "Net check-in"},
    {"Latin1Q", "=?ISO-8859-1?q?Lagebericht_=DCbung_Nord?=",
     "Lagebericht \xC3\x9C"
     "bung Nord"},
    {"LowerCaseCharsetAndHex", "=?iso-8859-1?Q?=fc?=", "\xC3\xBC"},
    {"Utf8B", "=?UTF-8?B?UmVsZXbDqQ==?=", "Relev\xC3\xA9"},
    {"Utf8BLowerEncoding", "=?utf-8?b?w6k=?=", "\xC3\xA9"},
    {"Latin9Euro", "=?ISO-8859-15?Q?5_=A4?=", "5 \xE2\x82\xAC"},
    {"Windows1252Quotes", "=?Windows-1252?Q?=93ok=94?=", "\xE2\x80\x9Cok\xE2\x80\x9D"},
    {"UsAscii", "=?US-ASCII?Q?plain_text?=", "plain text"},
    {"TextAroundWord", "Re: =?ISO-8859-1?Q?=C4?= ok", "Re: \xC3\x84 ok"},
    {"AdjacentWordsBlanksDropped", "=?UTF-8?Q?a?= \t =?UTF-8?Q?b?=", "ab"},
    {"AdjacentWordsNoBlank", "=?UTF-8?Q?a?==?UTF-8?Q?b?=", "ab"},
    {"BlanksKeptBeforeText", "=?UTF-8?Q?a?= x =?UTF-8?Q?b?=", "a x b"},
    {"BlanksAfterLastWordKept", "=?UTF-8?Q?a?=  end", "a  end"},
    {"OtherCharsetKept", "=?KOI8-R?Q?=F0?=", "=?KOI8-R?Q?=F0?="},
    {"BadQHexKept", "=?UTF-8?Q?=G1?=", "=?UTF-8?Q?=G1?="},
    {"TruncatedQEscapeKept", "=?UTF-8?Q?a=4?=", "=?UTF-8?Q?a=4?="},
    {"BadBase64Kept", "=?UTF-8?B?w6?=", "=?UTF-8?B?w6?="},
    {"BadEncodingLetterKept", "=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
    {"UnterminatedKept", "=?UTF-8?Q?abc", "=?UTF-8?Q?abc"},
    {"InvalidUtf8InWordKept", "=?UTF-8?Q?=FF?=", "=?UTF-8?Q?=FF?="},
    {"HighByteInUsAsciiKept", "=?US-ASCII?Q?=E9?=", "=?US-ASCII?Q?=E9?="},
    {"BlanksAroundMalformedKept", "=?UTF-8?Q?a?= =?X?Q?b?= =?UTF-8?Q?c?=", "a =?X?Q?b?= c"},
    {"EmptyWord", "x =?UTF-8?Q?\?= y", "x  y"},
    {"ValidUtf8OutsideKept", "Caf\xC3\xA9 =?UTF-8?Q?=C3=A9?=", "Caf\xC3\xA9 \xC3\xA9"},
    {"InvalidUtf8ReadAsWindows1252", "Caf\xE9 =?UTF-8?Q?=C3=A9?=", "Caf\xC3\xA9 \xC3\xA9"},
    // 0x80..0x9F are the printable Windows-1252 characters, not C1 controls.
    {"PlainEuroAndQuotes", "5 \x80 \x93ok\x94", "5 \xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D"},
    {"PlainEuroBesideWord", "\x80 =?UTF-8?Q?=C3=A9?=", "\xE2\x82\xAC \xC3\xA9"},
    {"InvalidUtf8NoWord",
     "\xDC"
     "bung",
     "\xC3\x9C"
     "bung"},
    {"MalformedWordInLatin1Value", "\xE9 =?X?Q?a?=", "\xC3\xA9 =?X?Q?a?="},
};

class PatSubjectTable : public ::testing::TestWithParam<SubjectCase> {};

TEST_P(PatSubjectTable, Decodes) {
    // The old content must be replaced, not appended to.
    std::string out = "stale";
    decodePatSubject(GetParam().value, out);
    EXPECT_EQ(out, GetParam().expected);
    // This holds for rows with invalid input bytes too, such as a lone E9.
    EXPECT_TRUE(isValidUtf8(out));
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Rfc2047, PatSubjectTable, ::testing::ValuesIn(kSubjects),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
