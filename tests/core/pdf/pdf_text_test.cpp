#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/pdf/pdf_text.h"

namespace corvane::pdf {
namespace {

// A document written nowhere, for the setter to draw into.
struct Surface {
    PdfDocument document{[](std::string_view) { return true; }, 595, 842, PdfInfo{}};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Surface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

constexpr const char* kFamily = "Liberation Sans, DejaVu Sans, sans-serif";

// The width Pango gives text on one line, in points.
double pangoWidth(cairo_t* cr, const std::string& text, double pt, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Unhinted and unrounded, as a PDF is set.
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_from_string(kFamily);
    pango_font_description_set_size(font, static_cast<int>(std::lround(pt * PANGO_SCALE)));
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    pango_font_description_free(font);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

// One-line Latin texts are shaped from the font's glyph table; they must
// measure and stand as Pango would set them (same line height, a width
// within kerning of Pango's, inside the box), and everything else must
// still go to Pango.
TEST(TextSetter, OneLineLatinTextsMeasureAsPangoSetsThem) {
    struct Case {
        std::string text;
        double box;
        bool bold;
        bool glyphTable; // expected: drawn from the glyph table
    };
    const Case cases[] = {
        {"Check-in number 40 from the field", 300, false, true},
        {"Fuel & oil < 5 gal, \"east\" wing", 300, true, true},
        {"Caf\u00e9 cr\u00e8me \u00bd", 300, false, true},
        {"AVATAR WAVE To", 300, false, true}, // kerned pairs
        // Kerned pairs across blanks, runs of blanks, blanks at the ends.
        {"A Y T A L T 1 1 Y. A r, y", 300, false, true},
        {" P  A   V\u00c0 \u00ff ", 300, true, true},
        {"", 300, false, true},
        {"Check-in number 40 from the field", 40, false, false}, // wraps
        {"ops@county.example", 300, false, true},
        {"ops@county.example", 30, false, false}, // breaks after the at sign
        {"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", 300, false, false}, // Greek
        {"\u041f\u0440\u043e\u0432\u0435\u0440\u043a\u0430", 300, false, false}, // Cyrillic
        {"tab\there", 300, false, false},                                        // control
        {"e\u0301", 300, false, false},                                          // combining mark
    };
    Surface s;
    TextSetter setter(&s.document, kFamily);
    setter.startPage();
    for (double pt : {8.0, 6.25}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text + " at " + std::to_string(pt));
            const TextBlock block = setter.layOut(c.text, c.box, pt, c.bold, TextAlign::Right);
            EXPECT_EQ(block.layout == nullptr, c.glyphTable);
            EXPECT_FALSE(block.overflows);
            if (!c.glyphTable)
                continue;
            EXPECT_DOUBLE_EQ(block.height, setter.lineHeight(pt, c.bold));
            const double width = block.width - block.xOffset;
            EXPECT_GE(block.xOffset, 0);
            // Shaped as Pango shapes it, kerning included.
            EXPECT_NEAR(width, pangoWidth(s.cr, c.text, pt, c.bold), 0.01);
            setter.draw(block, 20, 20);
        }
    }
    s.document.beginPage();
    setter.flush();
    s.document.endPage();
    std::string error;
    EXPECT_TRUE(s.document.finish(error)) << error;
    EXPECT_TRUE(setter.missingCharacters().empty());
}

// Marks below and above letters (U+0356 below, stacked marks above a
// capital) reach past a line's logical box in some fonts (Liberation 2.1.5
// has its own marks): a block is as tall as its ink, so that nothing drawn
// leaves its cell, whichever font draws them.
TEST(TextSetter, BlocksHoldTheInkOfTheirMarks) {
    Surface s;
    TextSetter setter(&s.document, kFamily);
    setter.startPage();
    for (const char* text : {"q\u0356\u0356 p\u0353", "\u00c5\u0301\u0302\u0303 \u1e68",
                             "g\u0316\u0317\u0318\u0319 over \u00d1\u0308\u0308"}) {
        for (double pt : {6.0, 8.0, 10.0}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(pt));
            const TextBlock block = setter.layOut(text, 300, pt, false, TextAlign::Left);
            ASSERT_NE(block.layout, nullptr);
            PangoRectangle ink;
            pango_layout_get_extents(block.layout, &ink, nullptr);
            const double top = static_cast<double>(ink.y) / PANGO_SCALE + block.top;
            const double bottom = top + static_cast<double>(ink.height) / PANGO_SCALE;
            EXPECT_GE(top, -0.02);
            EXPECT_LE(bottom, block.height + 0.02);
            EXPECT_FALSE(block.overflows);
            setter.draw(block, 20, 20);
        }
    }
    s.document.beginPage();
    setter.flush();
    s.document.endPage();
    std::string error;
    EXPECT_TRUE(s.document.finish(error)) << error;
}

// A letter whose marks are wider than it (Greek iota with dialytika and
// tonos) at the start or end of a wrapped line: the text is laid out so that
// its ink stays in the box, whatever the box width.
TEST(TextSetter, InkPastALinesEndsStaysInTheBox) {
    Surface s;
    TextSetter setter(&s.document, kFamily);
    setter.startPage();
    const std::string text = "\u0390\u03bb \u0390\u03bb \u0390 7 \u0390\u03bb \u0390 "
                             "K0TEST 20- Subject & <b> \u0390";
    for (double box = 30; box <= 300; box += 7.25) {
        SCOPED_TRACE("box " + std::to_string(box));
        const TextBlock block = setter.layOut(text, box, 8, false, TextAlign::Left);
        ASSERT_NE(block.layout, nullptr);
        PangoRectangle ink;
        pango_layout_get_extents(block.layout, &ink, nullptr);
        const double left = static_cast<double>(ink.x) / PANGO_SCALE + block.left;
        EXPECT_GE(left, -0.25);
        EXPECT_LE(left + static_cast<double>(ink.width) / PANGO_SCALE, box + 0.25);
        EXPECT_FALSE(block.overflows);
    }
}

} // namespace
} // namespace corvane::pdf
