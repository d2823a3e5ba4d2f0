#include "core/pdf/text_layout.h"

#include <algorithm>
#include <cstring>

#include <fribidi.h>

#include "core/pdf/line_breaks.h"
#include "core/text/utf8.h"

namespace corvane::pdf {

namespace {

constexpr double kInkTolerance = 0.25; // a quarter of a point is rounding, not ink

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isPrintableAscii(std::string_view text) {
    for (const char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

bool isLineSeparator(char32_t c) {
    return c == 0x2028 || c == 0x2029;
}

// Characters that may need the bidirectional algorithm: right-to-left
// scripts and the explicit direction controls. Texts without them are one
// left-to-right level.
bool mayNeedBidi(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

bool continuesCluster(hb_unicode_funcs_t* unicode, char32_t previous, char32_t c) {
    if (c < 0x300 && previous != 0x200D)
        return false; // no marks or joiners down here
    if (previous == 0x200D || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
        (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

bool isBlank(hb_unicode_funcs_t* unicode, char32_t c) {
    if (c < 0x80)
        return c == ' ';
    return c == ' ' || isLineSeparator(c) ||
           hb_unicode_general_category(unicode, c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool isRealScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

} // namespace

TextLayout::TextLayout(FontSet& fonts)
    : fonts_(fonts), buffer_(hb_buffer_create()), unicode_(hb_unicode_funcs_get_default()) {}

TextLayout::~TextLayout() {
    hb_buffer_destroy(buffer_);
}

void TextLayout::prepare(std::string_view text, bool bold, LaidOutText& out) {
    if (shapes_.size() > kShapesKept)
        shapes_.clear();
    primary_ = fonts_.primary(bold);
    // The characters as they are drawn: control characters show as a blank
    // (a tab would otherwise reach past the cell), a broken sequence as
    // U+FFFD.
    // Printable ASCII, most of what stores hold, is its own drawn text: one
    // character a byte, each its own cluster, left to right.
    const bool ascii = isPrintableAscii(text);
    out.text.clear();
    chars_.clear();
    offsets_.clear();
    bool bidi = false;
    if (ascii) {
        out.text.assign(text);
        chars_.assign(text.begin(), text.end());
        offsets_.resize(text.size() + 1);
        for (std::size_t i = 0; i <= text.size(); ++i)
            offsets_[i] = static_cast<uint32_t>(i);
    }
    for (std::size_t i = 0; !ascii && i < text.size();) {
        std::size_t length = 1;
        char32_t c = decodeUtf8(text, i, length);
        offsets_.push_back(static_cast<uint32_t>(out.text.size()));
        if (isControl(c)) {
            c = ' ';
            out.text.push_back(' ');
        } else if (c == 0xFFFD) {
            appendUtf8(out.text, c);
        } else {
            out.text.append(text.substr(i, length));
        }
        bidi = bidi || mayNeedBidi(c);
        chars_.push_back(c);
        i += length;
    }
    if (!ascii)
        offsets_.push_back(static_cast<uint32_t>(out.text.size()));
    text_ = &out.text;
    const std::size_t n = chars_.size();

    // Clusters (a letter with its marks, joined emoji) and the face each is
    // set in: a cluster is never split between faces.
    clusterStart_.assign(n, 1);
    faces_.assign(n, -1);
    if (ascii) {
        // A character the first face has is set in it, for good; the others
        // are asked for each time (the faces found for them may grow).
        auto& known = asciiInPrimary_[bold ? 1 : 0];
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<std::size_t>(chars_[i]);
            if (known[c] == 0) {
                const int32_t face = fonts_.faceFor(&chars_[i], 1, bold);
                if (face >= 0 && face == primary_) {
                    known[c] = 1;
                } else {
                    faces_[i] = face < 0 ? primary_ : face;
                    continue;
                }
            }
            faces_[i] = primary_;
        }
    }
    for (std::size_t i = 1; !ascii && i < n; ++i)
        clusterStart_[i] = continuesCluster(unicode_, chars_[i - 1], chars_[i]) ? 0 : 1;
    for (std::size_t i = 0; !ascii && i < n;) {
        std::size_t end = i + 1;
        while (end < n && clusterStart_[end] == 0)
            ++end;
        int32_t face = -1;
        if (isLineSeparator(chars_[i]) || (end == i + 1 && isDefaultIgnorable(chars_[i])))
            face = primary_;
        else
            face = fonts_.faceFor(chars_.data() + i, end - i, bold);
        if (face < 0)
            face = primary_;
        std::fill(faces_.begin() + static_cast<std::ptrdiff_t>(i),
                  faces_.begin() + static_cast<std::ptrdiff_t>(end), face);
        i = end;
    }

    // Bidirectional levels: a left-to-right paragraph (every text runs from
    // its cell's left side), right-to-left stretches inside it reordered.
    levels_.assign(n, 0);
    if (bidi && n > 0) {
        std::vector<FriBidiChar> str(chars_.begin(), chars_.end());
        std::vector<FriBidiCharType> types(n);
        std::vector<FriBidiBracketType> brackets(n);
        std::vector<FriBidiLevel> levels(n);
        fribidi_get_bidi_types(str.data(), static_cast<FriBidiStrIndex>(n), types.data());
        fribidi_get_bracket_types(str.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                                  brackets.data());
        FriBidiParType base = FRIBIDI_PAR_LTR;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                static_cast<FriBidiStrIndex>(n), &base,
                                                levels.data()) != 0)
            for (std::size_t i = 0; i < n; ++i)
                levels_[i] = static_cast<uint8_t>(levels[i]);
    }

    // Scripts: common characters (digits, signs, blanks) and marks take the
    // script of the text before them, or after them at the start.
    scripts_.assign(n, HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = chars_[i];
        const hb_script_t s = c >= 0x80 ? hb_unicode_script(unicode_, c)
                              : (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? HB_SCRIPT_LATIN
                                                                       : HB_SCRIPT_COMMON;
        if (isRealScript(s))
            current = s;
        scripts_[i] = current;
    }
    for (std::size_t i = 0; i < n && !isRealScript(scripts_[i]); ++i)
        scripts_[i] = HB_SCRIPT_COMMON;
    {
        hb_script_t next = HB_SCRIPT_COMMON;
        for (std::size_t i = n; i-- > 0;) {
            if (isRealScript(scripts_[i]))
                next = scripts_[i];
            else
                scripts_[i] = next;
        }
    }

    // Runs of one face, level and script, each shaped whole.
    runs_.clear();
    for (std::size_t i = 0; i < n;) {
        std::size_t end = i + 1;
        while (end < n && faces_[end] == faces_[i] && levels_[end] == levels_[i] &&
               scripts_[end] == scripts_[i])
            ++end;
        runs_.push_back({i, end, faces_[i], levels_[i], scripts_[i], nullptr});
        i = end;
    }
    advances_.assign(n, 0.0);
    if (joined_.size() < runs_.size())
        joined_.resize(runs_.size());
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        Run& run = runs_[r];
        if (run.face < 0)
            continue;
        run.glyphs = shape(run, joined_[r]);
        const double s = scale(run.face);
        for (const ShapedGlyph& g : *run.glyphs)
            advances_[run.start + g.cluster] += g.advance * s;
    }
    breaksFound_ = false;
    out.missing.clear();
    for (const Run& run : runs_) {
        if (run.face < 0) {
            for (std::size_t i = run.start; i < run.end; ++i)
                if (!isDefaultIgnorable(chars_[i]) && !isLineSeparator(chars_[i]) &&
                    chars_[i] != ' ')
                    out.missing.push_back(chars_[i]);
            continue;
        }
        for (const ShapedGlyph& g : *run.glyphs)
            if (g.index == 0)
                out.missing.push_back(chars_[run.start + g.cluster]);
    }
}

const std::vector<TextLayout::ShapedGlyph>* TextLayout::shape(const Run& run,
                                                              std::vector<ShapedGlyph>& joined) {
    // A left-to-right run is shaped word by word: the same words come back
    // on many rows where whole texts seldom do. Each word is shaped with the
    // blanks after it and the first character of the next word, so that the
    // kerning of a letter with a blank and of a blank with a letter is what
    // shaping the whole run gives; that character's glyphs are then left
    // out. Where a font joins across a blank (a ligature), the run is
    // shaped whole.
    if ((run.level & 1) == 0) {
        joined.clear();
        std::size_t from = run.start;
        for (std::size_t i = run.start + 1; i <= run.end; ++i) {
            if (i < run.end && !(chars_[i - 1] == ' ' && chars_[i] != ' ' && clusterStart_[i] != 0))
                continue;
            if (i == run.end && from == run.start)
                break; // one word: shaped whole below
            const std::vector<ShapedGlyph>* word = shapeSpan(run, from, i);
            if (word == nullptr)
                break; // joined across a blank: shaped whole below
            const auto shift = static_cast<uint32_t>(from - run.start);
            for (ShapedGlyph g : *word) {
                g.cluster += shift;
                joined.push_back(g);
            }
            from = i;
        }
        if (from == run.end)
            return &joined;
    }
    return shapeSpan(run, run.start, run.end);
}

const std::vector<TextLayout::ShapedGlyph>* TextLayout::shapeSpan(const Run& run, std::size_t from,
                                                                  std::size_t to) {
    // A shape does not depend on the size (it is made at the face's own
    // units): the same words and names come back on many rows. A span that
    // ends before its run is shaped with the run's next character after it.
    const hb_direction_t direction = (run.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    const std::size_t end = to < run.end ? to + 1 : to;
    const bool textStart = from == run.start;
    const bool textEnd = end == run.end;
    key_.clear();
    key_.append(reinterpret_cast<const char*>(&run.face), sizeof run.face);
    key_.append(reinterpret_cast<const char*>(&run.script), sizeof run.script);
    key_.push_back(static_cast<char>(direction));
    key_.push_back(static_cast<char>((textStart ? 1 : 0) | (textEnd ? 2 : 0) | (end > to ? 4 : 0)));
    key_.append(*text_, offsets_[from], offsets_[end] - offsets_[from]);
    if (auto found = shapes_.find(key_); found != shapes_.end())
        return &found->second;
    hb_buffer_clear_contents(buffer_);
    for (std::size_t i = from; i < end; ++i) {
        // A line separator shows nothing: shaped as a zero-width space,
        // which HarfBuzz leaves out.
        const char32_t c = isLineSeparator(chars_[i]) ? 0x200B : chars_[i];
        hb_buffer_add(buffer_, c, static_cast<unsigned>(i - from));
    }
    hb_buffer_set_content_type(buffer_, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_direction(buffer_, direction);
    hb_buffer_set_script(buffer_, run.script);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_buffer_set_flags(buffer_,
                        static_cast<hb_buffer_flags_t>((textStart ? HB_BUFFER_FLAG_BOT : 0) |
                                                       (textEnd ? HB_BUFFER_FLAG_EOT : 0) |
                                                       HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
    hb_shape(fonts_.face(run.face).font, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer_, nullptr);
    const auto length = static_cast<uint32_t>(to - from);
    unsigned kept = count;
    if (end > to) {
        // The next character's glyphs come last, in a cluster of their own;
        // otherwise the font joined it to this span.
        kept = 0;
        while (kept < count && info[kept].cluster < length)
            ++kept;
        if (kept == count || info[kept].cluster != length)
            return nullptr;
        for (unsigned g = kept; g < count; ++g)
            if (info[g].cluster < length)
                return nullptr;
    }
    std::vector<ShapedGlyph>& glyphs = shapes_[key_];
    glyphs.reserve(kept);
    for (unsigned g = 0; g < kept; ++g)
        glyphs.push_back({info[g].codepoint, info[g].cluster, position[g].x_advance,
                          position[g].x_offset, position[g].y_offset});
    return &glyphs;
}

void TextLayout::findBreaks() {
    if (breaksFound_)
        return;
    breaksFound_ = true;
    const std::size_t n = chars_.size();
    breaks_.assign(n, LineBreak::None);
    if (n == 0)
        return;
    findLineBreaks(chars_.data(), n, breaks_.data());
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // An address too long for its cell breaks after the at sign first.
        if (chars_[i] == '@' && breaks_[i] == LineBreak::None)
            breaks_[i] = LineBreak::Allow;
        if (clusterStart_[i + 1] == 0)
            breaks_[i] = LineBreak::None;
    }
    breaks_[n - 1] = LineBreak::None; // the text's end is no break
}

std::size_t TextLayout::wrap(std::size_t start, double width) const {
    const std::size_t n = chars_.size();
    double x = 0;
    std::size_t lastBreak = 0; // 0: none on this line yet
    for (std::size_t i = start; i < n; ++i) {
        if (i > start && breaks_[i - 1] == LineBreak::Must)
            return i;
        const double w = advances_[i];
        // Blanks hang past the line's end; anything else that would reach
        // past the box goes to the next line, from the last opportunity, or
        // from here when the word alone is wider than the box.
        if (clusterStart_[i] != 0 && i > start && x + w > width + 1e-9 &&
            !isBlank(unicode_, chars_[i]))
            return lastBreak > start ? lastBreak : i;
        x += w;
        if (breaks_[i] == LineBreak::Allow)
            lastBreak = i + 1;
    }
    return n;
}

void TextLayout::lineBreaks(double width, std::vector<std::size_t>& ends) {
    ends.clear();
    const std::size_t n = chars_.size();
    double total = 0;
    bool separators = false;
    for (std::size_t i = 0; i < n; ++i) {
        total += advances_[i];
        separators = separators || isLineSeparator(chars_[i]);
    }
    if (total <= width && !separators) {
        ends.push_back(n);
        return;
    }
    findBreaks();
    std::size_t start = 0;
    do {
        start = wrap(start, width);
        ends.push_back(start);
    } while (start < n);
}

double TextLayout::placeLine(std::size_t start, std::size_t end, double top, double boxWidth,
                             TextAlign align, LaidOutText& out) {
    // Blanks at the line's end hang past it: they count for neither the
    // line's width nor its alignment, and take the paragraph's level.
    std::size_t trimmed = end;
    while (trimmed > start && isBlank(unicode_, chars_[trimmed - 1]))
        --trimmed;
    std::vector<Piece>& pieces = pieces_;
    pieces.clear();
    uint8_t highest = 0, lowestOdd = 255;
    for (const Run& run : runs_) {
        if (run.end <= start || run.start >= end)
            continue;
        const std::size_t from = std::max(run.start, start), to = std::min(run.end, end);
        if (from < trimmed && to > trimmed) {
            pieces.push_back({&run, from, trimmed, run.level});
            pieces.push_back({&run, trimmed, to, 0});
        } else {
            pieces.push_back({&run, from, to, from >= trimmed ? uint8_t{0} : run.level});
        }
        highest = std::max(highest, pieces.back().level);
    }
    for (const Piece& p : pieces)
        if ((p.level & 1) != 0)
            lowestOdd = std::min(lowestOdd, p.level);
    // Reordered by level: from the highest level down to the lowest odd
    // one, every sequence at that level or above is reversed.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < pieces.size() && pieces[j].level >= level)
                ++j;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                         pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }

    double lineWidth = 0;
    for (std::size_t i = start; i < trimmed; ++i)
        lineWidth += advances_[i];
    double ascent = 0, descent = 0;
    for (const Piece& p : pieces) {
        if (p.run->face < 0 || p.from == p.to)
            continue;
        const LoadedFace& f = fonts_.face(p.run->face);
        ascent = std::max(ascent, f.ascent * sizePt_);
        descent = std::max(descent, f.descent * sizePt_);
    }
    if (ascent + descent <= 0 && primary_ >= 0) {
        ascent = fonts_.face(primary_).ascent * sizePt_;
        descent = fonts_.face(primary_).descent * sizePt_;
    } else if (ascent + descent <= 0) {
        ascent = 0.9 * sizePt_;
        descent = 0.25 * sizePt_;
    }
    const double baseline = top + ascent;
    double x = align == TextAlign::Left     ? 0.0
               : align == TextAlign::Center ? (boxWidth - lineWidth) / 2
                                            : boxWidth - lineWidth;
    for (const Piece& p : pieces) {
        if (p.run->face < 0)
            continue;
        const std::vector<ShapedGlyph>& glyphs = *p.run->glyphs;
        const double s = scale(p.run->face);
        const bool rtl = (p.run->level & 1) != 0;
        for (std::size_t g = 0; g < glyphs.size(); ++g) {
            const ShapedGlyph& glyph = glyphs[g];
            const std::size_t at = p.run->start + glyph.cluster;
            if (at < p.from || at >= p.to)
                continue;
            // The characters of the glyph's cluster, given to its first
            // glyph: the next cluster starts where the glyphs' clusters
            // change (they fall in a right-to-left run).
            bool first = true;
            std::size_t next = p.run->end;
            if (!rtl) {
                first = g == 0 || glyphs[g - 1].cluster != glyph.cluster;
                for (std::size_t k = g + 1; k < glyphs.size(); ++k)
                    if (glyphs[k].cluster != glyph.cluster) {
                        next = p.run->start + glyphs[k].cluster;
                        break;
                    }
            } else {
                first = g == 0 || glyphs[g - 1].cluster != glyph.cluster;
                for (std::size_t k = g; k-- > 0;)
                    if (glyphs[k].cluster != glyph.cluster) {
                        next = p.run->start + glyphs[k].cluster;
                        break;
                    }
            }
            // Not the invisible characters HarfBuzz left out after it (a
            // line separator): nothing shows them.
            while (next > at + 1 &&
                   (isLineSeparator(chars_[next - 1]) || isDefaultIgnorable(chars_[next - 1])))
                --next;
            next = std::max(next, at + 1);
            const uint32_t textAt = offsets_[at];
            out.glyphs.push_back({glyph.index, p.run->face,
                                  static_cast<float>(x + glyph.xOffset * s),
                                  static_cast<float>(baseline - glyph.yOffset * s), textAt,
                                  first ? offsets_[next] - textAt : 0});
            x += glyph.advance * s;
        }
    }
    out.lineWidth = std::max(out.lineWidth, lineWidth);
    ++out.lines;
    return top + ascent + descent;
}

void TextLayout::layOut(std::string_view text, double width, double sizePt, bool bold,
                        TextAlign align, LaidOutText& out) {
    width = std::max(width, 1.0);
    sizePt_ = sizePt;
    prepare(text, bold, out);
    out.sizePt = sizePt;
    out.width = width;
    std::vector<std::size_t>& ends = ends_;
    // A glyph's ink may reach past its advance (marks wider than a narrow
    // letter, at the start or end of a line). Such a text is laid out
    // narrower by what hangs out, and moved right by what hangs out on the
    // left, so that the ink stays in the box.
    double wrapWidth = width;
    double inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;
    bool inked = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        lineBreaks(wrapWidth, ends);
        out.glyphs.clear();
        out.lines = 0;
        out.lineWidth = 0;
        double y = 0;
        std::size_t start = 0;
        for (std::size_t end : ends) {
            y = placeLine(start, end, y, wrapWidth, align, out);
            start = end;
        }
        if (ends.empty())
            y = placeLine(0, 0, 0, wrapWidth, align, out);
        out.height = y;
        inked = false;
        for (const LayoutGlyph& g : out.glyphs) {
            const hb_glyph_extents_t& e = fonts_.extents(g.face, g.index);
            const LoadedFace& f = fonts_.face(g.face);
            if (e.width == 0 || e.height == 0)
                continue;
            const double s = sizePt / f.unitsPerEm;
            const double left = g.x + e.x_bearing * s, right = left + e.width * s;
            const double top = g.y - e.y_bearing * s, bottom = top - e.height * s;
            inkLeft = inked ? std::min(inkLeft, left) : left;
            inkRight = inked ? std::max(inkRight, right) : right;
            inkTop = inked ? std::min(inkTop, top) : top;
            inkBottom = inked ? std::max(inkBottom, bottom) : bottom;
            inked = true;
        }
        if (!inked || attempt == 3)
            break;
        const double over = std::max(0.0, -inkLeft) + std::max(0.0, inkRight - width);
        const double narrower = wrapWidth - over;
        if (over <= kInkTolerance || narrower < 1)
            break;
        wrapWidth = narrower;
    }
    out.overflows = false;
    if (inked) {
        // A mark above or below a letter may reach past the line's box: the
        // text moves down and the block grows to hold it.
        const double down = std::max(0.0, -inkTop - 0.01);
        const double right = std::max(0.0, -inkLeft);
        for (LayoutGlyph& g : out.glyphs) {
            g.x += static_cast<float>(right);
            g.y += static_cast<float>(down);
        }
        out.height = std::max(out.height, inkBottom - 0.01) + down;
        out.overflows =
            inkLeft + right < -kInkTolerance || inkRight + right > width + kInkTolerance;
        out.inkLeft = inkLeft + right;
        out.inkRight = inkRight + right;
        out.inkTop = inkTop + down;
        out.inkBottom = inkBottom + down;
    }
    out.inked = inked;
}

double TextLayout::naturalWidth(std::string_view text, double sizePt, bool bold) {
    widthKey_.assign(reinterpret_cast<const char*>(&sizePt), sizeof sizePt);
    widthKey_.push_back(bold ? 'b' : 'r');
    widthKey_.append(text);
    if (auto it = widths_.find(widthKey_); it != widths_.end())
        return it->second;
    sizePt_ = sizePt;
    prepare(text, bold, scratch_);
    double width = 0;
    for (double a : advances_)
        width += a;
    if (widths_.size() >= kWidthsKept)
        widths_.clear();
    widths_.emplace(widthKey_, width);
    return width;
}

double TextLayout::lineHeight(double sizePt, bool bold) {
    layOut("X", 1000, sizePt, bold, TextAlign::Left, scratch_);
    return scratch_.height;
}

} // namespace corvane::pdf
