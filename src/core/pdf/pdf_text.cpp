#include "core/pdf/pdf_text.h"

#include <algorithm>
#include <cmath>

namespace corvane::pdf {

namespace {

bool isControl(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F)
        return true;
    // U+0080..U+009F, the C1 controls (the unassigned bytes of Windows-1252).
    return c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

} // namespace

std::string_view printableText(std::string_view text, std::string& scratch) {
    std::size_t i = 0;
    while (i < text.size() && !isControl(text, i) && text[i] != '@')
        ++i;
    if (i == text.size())
        return text;
    scratch.assign(text.substr(0, i));
    for (; i < text.size(); ++i) {
        if (text[i] == '@') {
            // An address too long for its cell breaks after the at sign
            // first: a zero-width space there is a break opportunity that
            // shows nothing and is not copied out of the PDF.
            scratch += "@\u200B";
        } else if (!isControl(text, i)) {
            scratch.push_back(text[i]);
        } else {
            // Control characters show as a blank, as a browser shows them:
            // Pango would draw a tab to its next tab stop (past the cell) and
            // the others as boxes with their code.
            scratch.push_back(' ');
            if (static_cast<unsigned char>(text[i]) == 0xC2)
                ++i;
        }
    }
    return scratch;
}

TextSetter::TextSetter(cairo_t* cr, const char* family) : cr_(cr) {
    PangoFontMap* fontMap = pango_cairo_font_map_get_default();
    context_ = pango_font_map_create_context(fontMap);
    // One layout unit is one point, and glyphs are placed exactly as the
    // font's outlines say: a PDF has no pixel grid to hint or round to.
    pango_cairo_context_set_resolution(context_, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);

    regular_ = pango_font_description_from_string(family);
    pango_font_description_set_weight(regular_, PANGO_WEIGHT_NORMAL);
    bold_ = pango_font_description_copy(regular_);
    pango_font_description_set_weight(bold_, PANGO_WEIGHT_BOLD);
    // A word broken inside (an address wider than its cell) gets no hyphen:
    // the hyphen would read as part of the address.
    attributes_ = pango_attr_list_new();
    pango_attr_list_insert(attributes_, pango_attr_insert_hyphens_new(FALSE));
}

TextSetter::~TextSetter() {
    forget();
    pango_attr_list_unref(attributes_);
    pango_font_description_free(bold_);
    pango_font_description_free(regular_);
    g_object_unref(context_);
}

void TextSetter::forget() {
    for (auto& [key, block] : kept_)
        g_object_unref(block.layout);
    kept_.clear();
}

void TextSetter::startPage() {
    if (kept_.size() > kKeptLayouts)
        forget();
}

PangoFontDescription* TextSetter::font(double sizePt, bool bold) {
    PangoFontDescription* description = bold ? bold_ : regular_;
    const int size = static_cast<int>(std::lround(sizePt * PANGO_SCALE));
    if (pango_font_description_get_size(description) != size)
        pango_font_description_set_size(description, size);
    return description;
}

TextBlock TextSetter::layOut(std::string_view text, double width, double sizePt, bool bold,
                             TextAlign align) {
    width = std::max(width, 1.0);
    const int widthUnits = static_cast<int>(width * PANGO_SCALE);
    const int sizeUnits = static_cast<int>(std::lround(sizePt * PANGO_SCALE));
    const char style = static_cast<char>((bold ? 4 : 0) | static_cast<int>(align));
    key_.assign(reinterpret_cast<const char*>(&widthUnits), sizeof widthUnits);
    key_.append(reinterpret_cast<const char*>(&sizeUnits), sizeof sizeUnits);
    key_.push_back(style);
    key_.append(text);
    if (auto kept = kept_.find(key_); kept != kept_.end())
        return kept->second;

    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_attributes(layout, attributes_);
    pango_layout_set_font_description(layout, font(sizePt, bold));
    pango_layout_set_width(layout, widthUnits);
    pango_layout_set_alignment(layout, align == TextAlign::Left     ? PANGO_ALIGN_LEFT
                                       : align == TextAlign::Center ? PANGO_ALIGN_CENTER
                                                                    : PANGO_ALIGN_RIGHT);
    const std::string_view shown = printableText(text, scratch_);
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));

    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    TextBlock block;
    block.layout = layout;
    block.width = width;
    block.height = static_cast<double>(logical.height) / PANGO_SCALE;
    // What shows must stay in the box: the ink, not the logical extents,
    // which take in blanks hanging at the end of a wrapped line. A quarter of
    // a point of tolerance for rounding.
    if (ink.width > 0) {
        const double left = static_cast<double>(ink.x) / PANGO_SCALE;
        const double right = left + static_cast<double>(ink.width) / PANGO_SCALE;
        const double top = static_cast<double>(ink.y) / PANGO_SCALE;
        const double bottom = top + static_cast<double>(ink.height) / PANGO_SCALE;
        block.overflows =
            left < -0.25 || right > width + 0.25 || top < -0.25 || bottom > block.height + 0.25;
    }
    unknownGlyphs_ += pango_layout_get_unknown_glyphs_count(layout);
    kept_.emplace(key_, block);
    return block;
}

double TextSetter::lineHeight(double sizePt, bool bold) {
    return layOut("X", 1000, sizePt, bold, TextAlign::Left).height;
}

void TextSetter::draw(const TextBlock& block, double x, double y) {
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, block.layout);
}

} // namespace corvane::pdf
