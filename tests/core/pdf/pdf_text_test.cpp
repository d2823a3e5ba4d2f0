#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <hb.h>

#include "core/io/font_locator.h"
#include "core/pdf/pdf_text.h"
#include "core/text/utf8.h"

namespace corvane::pdf {
namespace {

constexpr const char* kFamily = "Liberation Sans, DejaVu Sans, sans-serif";

// The lines of a laid-out text, each as the characters its glyphs stand for
// in the order they are drawn (left to right).
std::vector<std::string> drawnLines(const LaidOutText& laid) {
    std::vector<std::string> lines;
    double baseline = -1;
    for (const LayoutGlyph& g : laid.glyphs) {
        if (lines.empty() || g.y > baseline + 0.5 * laid.sizePt) {
            lines.emplace_back();
            baseline = g.y;
        }
        lines.back().append(laid.text, g.text, g.textLength);
    }
    for (std::string& line : lines)
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
    return lines;
}

struct Setter {
    PdfDocument document{[](std::string_view) { return true; }, 595, 842, PdfInfo{}};
    TextSetter text{&document, kFamily};
};

// Where lines break: at the opportunities of the Unicode line breaking
// rules, after an at sign, and inside a word only when it is wider than the
// box.
TEST(TextLayout, LinesBreakWhereTheRulesAllow) {
    struct Case {
        const char* text;
        double box;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Check-in number 40 from the field", 400, {"Check-in number 40 from the field"}},
        {"Check-in number 40 from the field", 60, {"Check-in", "number 40 from", "the field"}},
        {"123 Main Street, Springfield", 60, {"123 Main Street,", "Springfield"}},
        {"K0TEST/P AB1CD-7", 40, {"K0TEST/P", "AB1CD-7"}},
        {"2026-12-15 14:30", 45, {"2026-12-15", "14:30"}},
        {"ops@county.example.org", 60, {"ops@", "county.example.", "org"}},
        {"\u5e02\u6c11\u306e\u5b89\u5168\u78ba\u8a8d",
         20,
         {"\u5e02\u6c11", "\u306e\u5b89", "\u5168\u78ba", "\u8a8d"}},
        {"Supercalifragilisticexpialidocious", 40, {"Supercalifr", "agilisticexp", "ialidocious"}},
        {"a Supercalifragilistic", 60, {"a", "Supercalifragilist", "ic"}},
        {"first\u2028second", 400, {"first", "second"}},
    };
    Setter s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextBlock block = s.text.layOut(c.text, c.box, 8, false, TextAlign::Left);
        EXPECT_EQ(drawnLines(*block.text), c.lines);
        EXPECT_FALSE(block.overflows);
        EXPECT_LE(block.lineWidth, c.box + 0.01);
    }
}

// Right-to-left stretches of a left-to-right text are drawn reversed, in
// place; the text runs from the box's left side.
TEST(TextLayout, MixedDirectionsShowInTheirBidiOrder) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"abc \u05d0\u05d1\u05d2 def", "abc \u05d2\u05d1\u05d0 def"},
        {"\u05e9\u05dc\u05d5\u05dd 123", "123 \u05dd\u05d5\u05dc\u05e9"},
        {"K0TEST \u05d0\u05d1 12 \u05d2\u05d3", "K0TEST \u05d3\u05d2 12 \u05d1\u05d0"},
        {"Re: \u0645\u0631\u062d\u0628\u0627", "Re: \u0627\u0628\u062d\u0631\u0645"},
    };
    Setter s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextBlock block = s.text.layOut(c.text, 400, 8, false, TextAlign::Left);
        const std::vector<std::string> lines = drawnLines(*block.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.shown);
        EXPECT_TRUE(s.text.missingCharacters().empty());
    }
}

// A cluster is set in one face: a Greek letter among Latin ones stays in the
// family's face when it has it, a mark goes with its letter into the face
// that has both, and a character no face can draw is counted missing.
TEST(TextLayout, FontsFallBackClusterByCluster) {
    Setter s;
    auto faces = [&](const char* text) {
        const TextBlock block = s.text.layOut(text, 400, 8, false, TextAlign::Left);
        std::vector<int32_t> list;
        for (const LayoutGlyph& g : block.text->glyphs)
            list.push_back(g.face);
        return list;
    };
    const std::vector<int32_t> latin = faces("Delta \u0394 wing");
    ASSERT_EQ(latin.size(), 12u);
    for (int32_t face : latin)
        EXPECT_EQ(face, latin.front());
    // U+0561 (Armenian) is in DejaVu Sans, not in Liberation Sans; with its
    // combining mark U+0301 both go to the same face.
    const std::vector<int32_t> armenian = faces("A\u0561\u0301");
    ASSERT_GE(armenian.size(), 3u);
    EXPECT_NE(armenian[1], armenian[0]);
    EXPECT_EQ(armenian[2], armenian[1]);
    EXPECT_TRUE(s.text.missingCharacters().empty());
    // An emoji from a face that has it (Symbola), never from a colour font
    // a PDF cannot hold; a private character no face has is missing.
    const std::vector<int32_t> emoji = faces("ok \U0001F600");
    ASSERT_EQ(emoji.size(), 4u);
    EXPECT_NE(emoji[3], emoji[0]);
    EXPECT_TRUE(s.text.missingCharacters().empty());
    const TextBlock missing = s.text.layOut("ok \U0010FFFD", 400, 8, false, TextAlign::Left);
    EXPECT_TRUE(missing.missingGlyphs);
    EXPECT_EQ(s.text.missingCharacters().count(0x10FFFD), 1u);
}

// Texts are shaped word by word; a word's glyphs stand where shaping the
// whole text puts them, the kerning of a letter with a blank and of a blank
// with a letter included (Liberation Sans kerns "A", "T", "V", "Y" with the
// blank).
TEST(TextLayout, WordsStandWhereTheWholeTextPutsThem) {
    const std::vector<FontFile> files =
        systemFontLocator()->familyFonts({"Liberation Sans"}, false);
    if (files.empty())
        GTEST_SKIP() << "Liberation Sans is not installed";
    hb_blob_t* blob = hb_blob_create_from_file(files.front().path.c_str());
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(files.front().index));
    hb_font_t* font = hb_font_create(face);
    const double sizePt = 8;
    const double scale = sizePt / hb_face_get_upem(face);
    Setter s;
    for (const char* text : {"A Year To Vote", "Type A  Yes", "LAVA T Y. AWAY", "fi fl ffi Av"}) {
        SCOPED_TRACE(text);
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, text, -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_flags(
            buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
        const TextBlock block = s.text.layOut(text, 400, sizePt, false, TextAlign::Left);
        ASSERT_EQ(block.text->glyphs.size(), count);
        double x = block.text->glyphs.front().x;
        for (unsigned g = 0; g < count; ++g) {
            EXPECT_EQ(block.text->glyphs[g].index, info[g].codepoint) << g;
            EXPECT_NEAR(block.text->glyphs[g].x, x + position[g].x_offset * scale, 1e-3) << g;
            x += position[g].x_advance * scale;
        }
        hb_buffer_destroy(buffer);
    }
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

// Marks below and above letters reach past a line's logical box in some
// fonts: a block is as tall as its ink, and its ink stays in the box.
TEST(TextLayout, BlocksHoldTheInkOfTheirMarks) {
    Setter s;
    for (const char* text : {"q\u0356\u0356 p\u0353", "\u00c5\u0301\u0302\u0303 \u1e68",
                             "g\u0316\u0317\u0318\u0319 over \u00d1\u0308\u0308",
                             "\u0390\u03bb \u0390 7 K0TEST \u0390"}) {
        for (double box : {30.0, 300.0}) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(box));
            const TextBlock block = s.text.layOut(text, box, 8, false, TextAlign::Left);
            const LaidOutText& laid = *block.text;
            ASSERT_TRUE(laid.inked);
            EXPECT_GE(laid.inkTop, -0.02);
            EXPECT_LE(laid.inkBottom, block.height + 0.02);
            EXPECT_GE(laid.inkLeft, -0.25);
            EXPECT_LE(laid.inkRight, box + 0.25);
            EXPECT_FALSE(block.overflows);
            EXPECT_GT(block.height, s.text.lineHeight(8, false) - 0.01);
        }
    }
}

} // namespace
} // namespace corvane::pdf
