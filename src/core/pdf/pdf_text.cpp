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

// The next character of a text the fast path shapes as Pango would: Latin
// letters, digits and signs (below U+0300, where the combining marks begin),
// no control characters, no soft hyphen (Pango shows it only at a break).
// Valid UTF-8 only. Returns 0 for any other character.
unsigned nextPlainLatin(std::string_view text, std::size_t& i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
        ++i;
        return c < 0x20 || c == 0x7F ? 0 : c;
    }
    if ((c & 0xE0) != 0xC0 || i + 1 == text.size())
        return 0;
    const auto c2 = static_cast<unsigned char>(text[i + 1]);
    if ((c2 & 0xC0) != 0x80)
        return 0;
    const unsigned code = ((c & 0x1Fu) << 6) | (c2 & 0x3Fu);
    i += 2;
    return code < 0xA0 || code == 0xAD || code >= TextSetter::kPlainLatinEnd ? 0 : code;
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

TextSetter::TextSetter(PdfDocument* out, const char* family) : out_(out) {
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
    buffer_ = hb_buffer_create();
}

TextSetter::~TextSetter() {
    forget();
    hb_buffer_destroy(buffer_);
    for (LineFont& f : lineFonts_)
        g_object_unref(f.pangoFont);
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
    glyphs_.clear();
    glyphText_.clear();
}

void TextSetter::flush() {
    if (out_ == nullptr) {
        queued_.clear();
        queuedGlyphs_.clear();
        return;
    }
    std::size_t shown = 0; // glyphs of queuedGlyphs_ shown so far
    for (std::size_t k = 0; k < queued_.size(); ++k) {
        const Queued& text = queued_[k];
        if (text.tag != nullptr) {
            if (text.begin)
                out_->beginTag(text.tag);
            else
                out_->endTag();
            continue;
        }
        if (text.layout != nullptr) {
            showLayout(text.layout, text.x, text.y);
            continue;
        }
        // Up to the last of the glyph runs in this font that follow.
        std::size_t end = text.end;
        while (k + 1 < queued_.size() && queued_[k + 1].layout == nullptr &&
               queued_[k + 1].tag == nullptr && queued_[k + 1].font == text.font)
            end = queued_[++k].end;
        LineFont& f = lineFonts_[static_cast<std::size_t>(text.font)];
        const int32_t font = pdfFont(f);
        if (font >= 0)
            out_->showGlyphs(font, static_cast<double>(f.sizeUnits) / PANGO_SCALE,
                             queuedGlyphs_.data() + shown, end - shown, glyphText_);
        shown = end;
    }
    queued_.clear();
    queuedGlyphs_.clear();
}

int32_t TextSetter::pdfFont(LineFont& f) {
    if (f.pdfFont == -2)
        f.pdfFont = out_->fonts().font(hb_font_get_face(f.hbFont));
    return f.pdfFont;
}

int32_t TextSetter::lineFont(double sizePt, bool bold) {
    const int sizeUnits = static_cast<int>(std::lround(sizePt * PANGO_SCALE));
    for (std::size_t i = 0; i < lineFonts_.size(); ++i)
        if (lineFonts_[i].sizeUnits == sizeUnits && lineFonts_[i].bold == bold)
            return static_cast<int32_t>(i);
    // The font, line height and baseline Pango gives a line of Latin text.
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, font(sizePt, bold));
    pango_layout_set_text(layout, "X", 1);
    LineFont f;
    f.sizeUnits = sizeUnits;
    f.bold = bold;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    f.height = static_cast<double>(logical.height) / PANGO_SCALE;
    f.baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (line != nullptr && line->runs != nullptr) {
        auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        if (PANGO_IS_CAIRO_FONT(run->item->analysis.font)) {
            f.pangoFont = PANGO_FONT(g_object_ref(run->item->analysis.font));
            f.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(f.pangoFont));
        }
    }
    g_object_unref(layout);
    if (f.scaled == nullptr || cairo_scaled_font_status(f.scaled) != CAIRO_STATUS_SUCCESS) {
        if (f.pangoFont != nullptr)
            g_object_unref(f.pangoFont);
        return -1;
    }
    f.hbFont = pango_font_get_hb_font(f.pangoFont);
    if (f.hbFont == nullptr) {
        g_object_unref(f.pangoFont);
        return -1;
    }
    f.chars.resize(kPlainLatinEnd);
    f.beforeBlank.resize(kPlainLatinEnd);
    f.afterBlank.resize(kPlainLatinEnd);
    // HarfBuzz's positions in the font's scale, to points: the advance of a
    // letter both know.
    {
        const CharGlyph& x = charGlyph(f, 'X');
        hb_position_t advance = hb_font_get_glyph_h_advance(f.hbFont, x.index);
        if (x.index == 0 || advance <= 0) {
            g_object_unref(f.pangoFont);
            return -1;
        }
        f.hbScale = x.advance / advance;
    }
    f.blank.valid = shapeRun(f, " ", f.blank);
    lineFonts_.push_back(std::move(f));
    return static_cast<int32_t>(lineFonts_.size() - 1);
}

const TextSetter::CharGlyph& TextSetter::charGlyph(LineFont& f, unsigned code) {
    CharGlyph& g = f.chars[code];
    if (g.looked)
        return g;
    g.looked = true;
    char utf8[2];
    int length = 1;
    if (code < 0x80) {
        utf8[0] = static_cast<char>(code);
    } else {
        utf8[0] = static_cast<char>(0xC0 | (code >> 6));
        utf8[1] = static_cast<char>(0x80 | (code & 0x3F));
        length = 2;
    }
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(f.scaled, 0, 0, utf8, length, &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
        // Glyph 0 is the font's "missing" box: such a character goes to Pango,
        // which takes it from another font.
        g.index = glyphs[0].index;
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(f.scaled, glyphs, 1, &extents);
        g.advance = extents.x_advance;
        g.xBearing = extents.x_bearing;
        g.yBearing = extents.y_bearing;
        g.width = extents.width;
        g.height = extents.height;
    }
    cairo_glyph_free(glyphs);
    return g;
}

const TextSetter::ShapedLine* TextSetter::shapeLine(LineFont& f, int32_t font,
                                                    std::string_view text) {
    // The same senders, recipients and words come back on many rows, and a
    // report's texts are measured before they are drawn: a word (a text
    // without blanks) is shaped once and kept. Anything longer with a
    // blank in it is composed of its pieces, and not kept: composing it
    // again from its kept pieces costs less than keeping every line.
    if (text.size() > 1 && text.find(' ') != std::string_view::npos) {
        if (composeLine(f, font, text, unkept_)) {
            unkept_.valid = true;
            return &unkept_;
        }
        // Not composable: shaped whole, as a word is.
    }
    if (auto found = f.words.find(text); found != f.words.end())
        return found->second.valid ? &found->second : nullptr;
    if (f.words.size() > kShapedKept)
        f.words.clear();
    ShapedLine& line = f.words[std::string(text)];
    line.valid = shapeRun(f, text, line);
    return line.valid ? &line : nullptr;
}

namespace {

unsigned firstCharacter(std::string_view text) {
    std::size_t i = 0;
    return nextPlainLatin(text, i);
}

unsigned lastCharacter(std::string_view text) {
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    return nextPlainLatin(text, i);
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

bool TextSetter::composeLine(LineFont& f, int32_t font, std::string_view text, ShapedLine& line) {
    // A line of words is its words' shapes, each shaped once for the whole
    // report, set side by side with the blanks between: what HarfBuzz does
    // across a blank in a Latin text is kerning of the pair on either side
    // of it, which is measured once per pair and applied as it would be.
    // line is reused from text to text: its glyphs keep their room.
    std::vector<ShapedLine::Glyph> room = std::move(line.glyphs);
    room.clear();
    line = ShapedLine{};
    line.glyphs = std::move(room);
    double x = 0;
    unsigned previous = 0; // the last character of the piece before
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text[i] == ' ' ? i + 1 : std::min(text.find(' ', i), text.size());
        const std::string_view piece = text.substr(i, end - i);
        const ShapedLine* shaped = piece == " " ? &f.blank : shapeLine(f, font, piece);
        if (shaped == nullptr || !shaped->valid || shaped->glyphs.empty())
            return false;
        PairDelta d;
        if (previous != 0) {
            const PairDelta* pair = pairDelta(f, previous, firstCharacter(piece));
            if (pair == nullptr)
                return false;
            d = *pair;
            line.glyphs.back().x += d.offsetA;
            x += d.advanceA;
        }
        const auto base = static_cast<uint32_t>(i);
        for (std::size_t g = 0; g < shaped->glyphs.size(); ++g) {
            const ShapedLine::Glyph& glyph = shaped->glyphs[g];
            line.glyphs.push_back({glyph.index, x + glyph.x + (g == 0 ? d.offsetB : d.advanceB),
                                   base + glyph.text, glyph.textLength});
        }
        if (shaped->inked) {
            const double left = x + shaped->inkLeft, right = x + shaped->inkRight;
            line.inkLeft = line.inked ? std::min(line.inkLeft, left) : left;
            line.inkRight = line.inked ? std::max(line.inkRight, right) : right;
            line.inkTop = line.inked ? std::min(line.inkTop, shaped->inkTop) : shaped->inkTop;
            line.inkBottom =
                line.inked ? std::max(line.inkBottom, shaped->inkBottom) : shaped->inkBottom;
            line.inked = true;
        }
        x += shaped->advance + d.advanceB;
        previous = lastCharacter(piece);
        i = end;
    }
    line.advance = x;
    return true;
}

const TextSetter::PairDelta* TextSetter::pairDelta(LineFont& f, unsigned a, unsigned b) {
    // Pieces are words and blanks: every pair has a blank on one side.
    PairDelta* d = nullptr;
    if (b == ' ' && a < kPlainLatinEnd)
        d = &f.beforeBlank[a];
    else if (a == ' ' && b < kPlainLatinEnd)
        d = &f.afterBlank[b];
    if (d == nullptr)
        return nullptr;
    if (!d->looked)
        *d = shapePair(f, a, b);
    return d->valid ? d : nullptr;
}

TextSetter::PairDelta TextSetter::shapePair(LineFont& f, unsigned a, unsigned b) {
    PairDelta d;
    d.looked = true;
    // The pair shaped together, against each character shaped alone.
    hb_glyph_position_t alone[2];
    hb_codepoint_t glyphs[2];
    const unsigned codes[2] = {a, b};
    std::string utf8;
    auto shape = [&](std::string_view s) {
        shapeLatin(f, s);
        return hb_buffer_get_length(buffer_);
    };
    for (int k = 0; k < 2; ++k) {
        utf8.clear();
        appendUtf8(utf8, codes[k]);
        if (shape(utf8) != 1)
            return d;
        alone[k] = hb_buffer_get_glyph_positions(buffer_, nullptr)[0];
        glyphs[k] = hb_buffer_get_glyph_infos(buffer_, nullptr)[0].codepoint;
    }
    utf8.clear();
    appendUtf8(utf8, a);
    appendUtf8(utf8, b);
    if (shape(utf8) != 2)
        return d;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, nullptr);
    const hb_glyph_position_t* together = hb_buffer_get_glyph_positions(buffer_, nullptr);
    for (int k = 0; k < 2; ++k)
        if (info[k].codepoint != glyphs[k] || together[k].y_offset != alone[k].y_offset ||
            together[k].y_advance != alone[k].y_advance)
            return d;
    d.offsetA = (together[0].x_offset - alone[0].x_offset) * f.hbScale;
    d.advanceA = (together[0].x_advance - alone[0].x_advance) * f.hbScale;
    d.offsetB = (together[1].x_offset - alone[1].x_offset) * f.hbScale;
    d.advanceB = (together[1].x_advance - alone[1].x_advance) * f.hbScale;
    d.valid = true;
    return d;
}

void TextSetter::shapeLatin(LineFont& f, std::string_view text) {
    // Shaped by HarfBuzz with the font Pango uses, as Pango shapes every
    // other text: the same kerning and ligatures on every row.
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(f.hbFont, buffer_, nullptr, 0);
}

bool TextSetter::shapeRun(LineFont& f, std::string_view text, ShapedLine& line) {
    line = ShapedLine{};
    shapeLatin(f, text);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer_, &count);
    std::vector<cairo_glyph_t>& run = shapeScratch_;
    run.clear();
    double x = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (info[i].codepoint == 0)
            return false; // a glyph is missing
        run.push_back({info[i].codepoint, x + position[i].x_offset * f.hbScale,
                       -position[i].y_offset * f.hbScale});
        x += position[i].x_advance * f.hbScale;
    }
    line.advance = x;
    line.glyphs.reserve(count);
    // Each glyph stands for the characters of its cluster, the first glyph
    // of a cluster for all of them.
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t cluster = info[i].cluster;
        uint32_t length = 0;
        if (i == 0 || info[i - 1].cluster != cluster) {
            uint32_t next = static_cast<uint32_t>(text.size());
            for (unsigned k = i + 1; k < count; ++k)
                if (info[k].cluster != cluster) {
                    next = info[k].cluster;
                    break;
                }
            length = next > cluster ? next - cluster : 0;
        }
        line.glyphs.push_back({static_cast<uint32_t>(run[i].index), run[i].x, cluster, length});
    }
    if (count > 0) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(f.scaled, run.data(), static_cast<int>(count), &extents);
        if (extents.width > 0 && extents.height > 0) {
            line.inked = true;
            line.inkLeft = extents.x_bearing;
            line.inkRight = extents.x_bearing + extents.width;
            line.inkTop = extents.y_bearing;
            line.inkBottom = extents.y_bearing + extents.height;
        }
    }
    return true;
}

bool TextSetter::plainLatin(LineFont& f, std::string_view text) {
    // Every character must be one the fast path may take, with a glyph in
    // the font (a missing one goes to Pango, which takes another font).
    for (std::size_t i = 0; i < text.size();) {
        const unsigned code = nextPlainLatin(text, i);
        if (code == 0 || charGlyph(f, code).index == 0)
            return false;
    }
    return true;
}

bool TextSetter::layOutLine(std::string_view text, double width, double sizePt, bool bold,
                            TextAlign align, TextBlock& block, bool forDrawing) {
    const int32_t index = lineFont(sizePt, bold);
    if (index < 0)
        return false;
    LineFont& f = lineFonts_[static_cast<std::size_t>(index)];
    const std::size_t first = glyphs_.size();
    if (!plainLatin(f, text))
        return false;
    const ShapedLine* shaped = shapeLine(f, index, text);
    if (shaped == nullptr || shaped->advance > width) // longer: it wraps
        return false;
    const double x = shaped->advance;
    const bool inked = shaped->inked;
    const double inkLeft = shaped->inkLeft, inkRight = shaped->inkRight;
    const double inkTop = shaped->inkTop, inkBottom = shaped->inkBottom;
    if (forDrawing) {
        const auto textAt = static_cast<uint32_t>(glyphText_.size());
        glyphText_.append(text);
        for (const ShapedLine::Glyph& g : shaped->glyphs)
            glyphs_.push_back({g.index, g.x, 0, textAt + g.text, g.textLength});
    }
    block.layout = nullptr;
    block.width = width;
    block.lineWidth = x;
    block.height = f.height;
    block.baseline = f.baseline;
    block.font = index;
    block.xOffset = align == TextAlign::Left     ? 0.0
                    : align == TextAlign::Center ? (width - x) / 2
                                                 : width - x;
    block.firstGlyph = static_cast<uint32_t>(first);
    block.glyphCount = static_cast<uint32_t>(glyphs_.size() - first);
    if (inked) {
        // Ink above or below the line's box (a mark on a capital) makes the
        // block taller, as it does for a Pango block.
        // A hundredth of a point is rounding, not ink.
        const double top = block.baseline + inkTop + 0.01;
        if (top < 0) {
            block.baseline -= top;
            block.height -= top;
        }
        block.height = std::max(block.height, block.baseline + inkBottom - 0.01);
        block.overflows =
            block.xOffset + inkLeft < -0.25 || block.xOffset + inkRight > width + 0.25;
    }
    return true;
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
    if (TextBlock line; layOutLine(text, width, sizePt, bold, align, line)) {
        ++textsLaidOut_; // every glyph found: counts against the missing ones
        return line;
    }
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
    // Every text runs from its cell's left side, right-to-left ones too, as
    // the HTML form shows them; the bidirectional order within a line stays.
    pango_layout_set_auto_dir(layout, FALSE);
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
    // A glyph's ink may reach past its advance (marks wider than a narrow
    // letter, at the start or end of a line). Such a text is laid out
    // narrower by what hangs out, and moved right by what hangs out on the
    // left, so that the ink stays in the box.
    for (int attempt = 0; attempt < 3 && ink.width > 0; ++attempt) {
        const int over = std::max(0, -ink.x) + std::max(0, ink.x + ink.width - widthUnits);
        const int narrower = pango_layout_get_width(layout) - over;
        if (over <= PANGO_SCALE / 4 || narrower < PANGO_SCALE)
            break;
        pango_layout_set_width(layout, narrower);
        pango_layout_get_extents(layout, &ink, &logical);
    }
    TextBlock block;
    block.layout = layout;
    block.width = width;
    block.lineWidth = static_cast<double>(logical.width) / PANGO_SCALE;
    block.height = static_cast<double>(logical.height) / PANGO_SCALE;
    // What shows must stay in the box: the ink, not the logical extents,
    // which take in blanks hanging at the end of a wrapped line. A mark
    // above or below a letter may reach past the line's logical box: the
    // block grows to hold it. A quarter of a point of tolerance for rounding.
    if (ink.width > 0) {
        const double left = static_cast<double>(ink.x) / PANGO_SCALE;
        const double right = left + static_cast<double>(ink.width) / PANGO_SCALE;
        const double top = static_cast<double>(ink.y) / PANGO_SCALE;
        const double bottom = top + static_cast<double>(ink.height) / PANGO_SCALE;
        block.top = std::max(0.0, -top - 0.01);
        block.height = std::max(block.height, bottom - 0.01) + block.top;
        block.left = std::max(0.0, -left);
        block.overflows = left + block.left < -0.25 || right + block.left > width + 0.25;
    }
    ++textsLaidOut_;
    noteMissing(layout, block);
    kept_.emplace(key_, block);
    return block;
}

double TextSetter::height(std::string_view text, double width, double sizePt, bool bold,
                          TextAlign align) {
    // A line of the glyph table is measured without keeping its glyphs.
    if (TextBlock line; layOutLine(text, std::max(width, 1.0), sizePt, bold, align, line, false))
        return line.height;
    return layOut(text, width, sizePt, bold, align).height;
}

double TextSetter::naturalWidth(std::string_view text, double sizePt, bool bold) {
    if (const int32_t index = lineFont(sizePt, bold); index >= 0) {
        LineFont& f = lineFonts_[static_cast<std::size_t>(index)];
        if (plainLatin(f, text))
            if (const ShapedLine* shaped = shapeLine(f, index, text))
                return shaped->advance;
    }
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_attributes(layout, attributes_);
    pango_layout_set_font_description(layout, font(sizePt, bold));
    const std::string_view shown = printableText(text, scratch_);
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

double TextSetter::lineHeight(double sizePt, bool bold) {
    return layOut("X", 1000, sizePt, bold, TextAlign::Left).height;
}

void TextSetter::draw(const TextBlock& block, double x, double y) {
    if (block.layout != nullptr) {
        queued_.push_back({block.layout, block.missingGlyphs, nullptr, x + block.left,
                           y + block.top, -1, queuedGlyphs_.size()});
        return;
    }
    const double dx = x + block.xOffset;
    const double dy = y + block.baseline;
    const std::size_t at = queuedGlyphs_.size();
    queuedGlyphs_.resize(at + block.glyphCount);
    const PlacedGlyph* from = glyphs_.data() + block.firstGlyph;
    PlacedGlyph* to = queuedGlyphs_.data() + at;
    for (uint32_t i = 0; i < block.glyphCount; ++i)
        to[i] = {from[i].index, from[i].x + dx, from[i].y + dy, from[i].text, from[i].textLength};
    queued_.push_back({nullptr, false, nullptr, 0, 0, block.font, queuedGlyphs_.size()});
}

void TextSetter::beginTag(const char* name) {
    queued_.push_back({nullptr, false, name, 0, 0, -1, queuedGlyphs_.size(), true});
}

void TextSetter::endTag(const char* name) {
    queued_.push_back({nullptr, false, name, 0, 0, -1, queuedGlyphs_.size(), false});
}

bool TextSetter::drawable(PangoFont* font) {
    if (font == nullptr)
        return false;
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (hb == nullptr)
        return false;
    hb_face_t* face = hb_font_get_face(hb);
    auto found = drawableFaces_.find(face);
    if (found == drawableFaces_.end())
        found = drawableFaces_.emplace(face, PdfFonts::hasOutlines(face)).first;
    return found->second;
}

void TextSetter::noteMissing(PangoLayout* layout, TextBlock& block) {
    // A character no font has, or only a font without outlines (a colour
    // or bitmap font, which a PDF cannot embed), shows as a box.
    const bool unknown = pango_layout_get_unknown_glyphs_count(layout) > 0;
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr)
            continue;
        const bool boxes = !drawable(run->item->analysis.font);
        if (!unknown && !boxes)
            continue;
        for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
            const PangoGlyph glyph = run->glyphs->glyphs[g].glyph;
            uint32_t code = 0;
            if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
                code = glyph & ~PANGO_GLYPH_UNKNOWN_FLAG;
            } else if (boxes && glyph != PANGO_GLYPH_EMPTY) {
                code = g_utf8_get_char(text + run->item->offset + run->glyphs->log_clusters[g]);
            } else {
                continue;
            }
            block.missingGlyphs = true;
            if (missing_.size() < kMissingKept)
                missing_.insert(code);
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    if (block.missingGlyphs)
        ++textsWithMissing_;
}

void TextSetter::showLayout(PangoLayout* layout, double x, double y) {
    // Each run of the layout in its font, glyph by glyph as Pango placed
    // them. A character without a glyph is drawn as the font's "missing"
    // box, with the real character as the text behind it (not the box of
    // hex digits Pango would draw, whose digits a reader would copy out).
    const char* text = pango_layout_get_text(layout);
    const std::string_view whole(text);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr)
            continue;
        PangoRectangle logical;
        pango_layout_iter_get_run_extents(iter, nullptr, &logical);
        const double baseline =
            y + static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        double pen = x + static_cast<double>(logical.x) / PANGO_SCALE;
        PangoFont* pangoFont = run->item->analysis.font;
        double size = 0;
        if (pangoFont != nullptr) {
            PangoFontDescription* d = pango_font_describe_with_absolute_size(pangoFont);
            size = static_cast<double>(pango_font_description_get_size(d)) / PANGO_SCALE;
            pango_font_description_free(d);
        }
        int32_t font = -1;
        const bool boxes = !drawable(pangoFont);
        if (!boxes) {
            font = out_->fonts().font(hb_font_get_face(pango_font_get_hb_font(pangoFont)));
        } else if (const int32_t line = lineFont(size > 0 ? size : 8.0, false); line >= 0) {
            // The boxes of a font the PDF cannot hold: the first font's.
            font = pdfFont(lineFonts_[static_cast<std::size_t>(line)]);
            if (size <= 0)
                size = 8.0;
        }
        if (font < 0 || size <= 0)
            continue;
        const PangoGlyphString* glyphs = run->glyphs;
        const auto itemStart = static_cast<uint32_t>(run->item->offset);
        const auto itemEnd = static_cast<uint32_t>(run->item->offset + run->item->length);
        runGlyphs_.clear();
        for (int g = 0; g < glyphs->num_glyphs; ++g) {
            const PangoGlyphInfo& info = glyphs->glyphs[g];
            const double gx = pen + static_cast<double>(info.geometry.x_offset) / PANGO_SCALE;
            const double gy = baseline + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
            pen += static_cast<double>(info.geometry.width) / PANGO_SCALE;
            if (info.glyph == PANGO_GLYPH_EMPTY || info.glyph == PANGO_GLYPH_INVALID_INPUT)
                continue;
            // The characters of the glyph's cluster, for its first glyph.
            const uint32_t cluster = itemStart + static_cast<uint32_t>(glyphs->log_clusters[g]);
            bool first = true;
            uint32_t next = itemEnd;
            for (int k = 0; k < glyphs->num_glyphs; ++k) {
                const uint32_t other = itemStart + static_cast<uint32_t>(glyphs->log_clusters[k]);
                if (other == cluster && k < g)
                    first = false;
                if (other > cluster && other < next)
                    next = other;
            }
            const std::string_view chars = whole.substr(cluster, next - cluster);
            if (chars == "\u200B")
                continue; // the break opportunity after an at sign: nothing to show or copy
            const bool missing = boxes || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
            runGlyphs_.push_back({missing ? 0u : static_cast<uint32_t>(info.glyph), gx, gy, cluster,
                                  first ? next - cluster : 0});
        }
        out_->showGlyphs(font, size, runGlyphs_.data(), runGlyphs_.size(), whole);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

} // namespace corvane::pdf
