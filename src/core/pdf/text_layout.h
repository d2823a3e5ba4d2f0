#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hb.h>

#include "core/pdf/font_set.h"
#include "core/pdf/line_breaks.h"
#include "core/pdf/text_align.h"

namespace corvane::pdf {

// A glyph of a laid-out text: its face in the FontSet, its origin in
// points from the box's top left corner (y grows downwards), and the bytes
// of the layout's text it stands for (textLength 0 for the second and later
// glyphs of one cluster). index 0 with a face: a character no font has.
struct LayoutGlyph {
    uint32_t index;
    int32_t face;
    float x, y; // a ten-thousandth of a point is plenty on a page
    uint32_t text, textLength;
};

// A text laid out in a box: its lines one under the other, each in visual
// order, the ink kept inside the box where the box allows it.
struct LaidOutText {
    std::string text; // as drawn: control characters as blanks
    std::vector<LayoutGlyph> glyphs;
    double sizePt = 0;
    double width = 0;     // of the box
    double height = 0;    // of all lines, and of any ink above or below them
    double lineWidth = 0; // of the widest line
    int lines = 0;
    bool overflows = false; // ink past the box's sides (a glyph wider than it)
    bool inked = false;     // and where the ink is, from the box's top left corner
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    std::vector<char32_t> missing; // characters no usable font has
};

// Lays texts out: itemized by font (falling back cluster by cluster),
// by bidirectional level and by script, shaped by HarfBuzz, broken into
// lines at the opportunities of the Unicode line breaking algorithm (and
// after an at sign), inside a word only when it is wider than the box.
class TextLayout {
  public:
    explicit TextLayout(FontSet& fonts);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void layOut(std::string_view text, double width, double sizePt, bool bold, TextAlign align,
                LaidOutText& out);
    // The advance of text set on one line.
    double naturalWidth(std::string_view text, double sizePt, bool bold);
    // The height of one line in the family's first face.
    double lineHeight(double sizePt, bool bold);

    static constexpr std::size_t kShapesKept = 20000;
    static constexpr std::size_t kWidthsKept = 4000;

  private:
    struct ShapedGlyph {
        uint32_t index;
        uint32_t cluster; // character index within the run
        int32_t advance, xOffset, yOffset;
    };
    struct Run {
        std::size_t start, end; // characters
        int32_t face;
        uint8_t level;
        hb_script_t script;
        const std::vector<ShapedGlyph>* glyphs;
    };
    void prepare(std::string_view text, bool bold, LaidOutText& out);
    // The glyphs of run: a left-to-right run word by word, joined into
    // joined; otherwise, or where a font joins across a blank, shaped whole.
    const std::vector<ShapedGlyph>* shape(const Run& run, std::vector<ShapedGlyph>& joined);
    // The glyphs of the characters from..to of run (kept), or nullptr when
    // the character after them would not stay a cluster of its own.
    const std::vector<ShapedGlyph>* shapeSpan(const Run& run, std::size_t from, std::size_t to);
    void findBreaks();
    std::size_t wrap(std::size_t start, double width) const;
    double scale(int32_t face) const { return sizePt_ / fonts_.face(face).unitsPerEm; }
    void lineBreaks(double width, std::vector<std::size_t>& ends);
    double placeLine(std::size_t start, std::size_t end, double top, double boxWidth,
                     TextAlign align, LaidOutText& out);

    FontSet& fonts_;
    hb_buffer_t* buffer_;
    hb_unicode_funcs_t* unicode_;
    // The text being laid out, character by character.
    std::vector<char32_t> chars_;
    std::vector<uint32_t> offsets_; // in out.text, and its size at the end
    std::vector<uint8_t> clusterStart_;
    std::vector<int32_t> faces_;
    std::vector<uint8_t> levels_;
    std::vector<hb_script_t> scripts_;
    std::vector<double> advances_;  // of each cluster, on its first character
    std::vector<LineBreak> breaks_; // after each character
    std::vector<Run> runs_;
    std::vector<std::vector<ShapedGlyph>> joined_; // of the runs shaped word by word
    struct Piece {                                 // of a run on one line
        const Run* run;
        std::size_t from, to;
        uint8_t level;
    };
    std::vector<Piece> pieces_;
    std::vector<std::size_t> ends_; // of the lines
    LaidOutText scratch_;           // of texts only measured
    bool breaksFound_ = false;
    const std::string* text_ = nullptr; // the printable text being laid out
    double sizePt_ = 0;
    int32_t primary_ = -1;
    // Printable ASCII characters known to be in the first face, by weight.
    std::array<std::array<uint8_t, 128>, 2> asciiInPrimary_{};
    std::string key_;
    std::unordered_map<std::string, std::vector<ShapedGlyph>> shapes_;
    // Widths already measured, by size, weight and text: the planner asks
    // for the same words and address pieces at every size it tries.
    std::string widthKey_;
    std::unordered_map<std::string, double> widths_;
};

} // namespace corvane::pdf
