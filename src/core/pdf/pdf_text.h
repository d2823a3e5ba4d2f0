#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include "core/pdf/pdf_document.h"

namespace corvane::pdf {

enum class TextAlign { Left, Center, Right };

// text as it is drawn: every control character (C0, DEL, C1) as a blank,
// and a break opportunity after each at sign. scratch holds the result when
// one had to be made.
std::string_view printableText(std::string_view text, std::string& scratch);

// A piece of text laid out in a box of a given width: wrapped at word
// boundaries, and inside a word that is wider than the box, so that no line
// runs past it. Sizes are in points.
//
// Most texts of a report are one short line of Latin letters; those are
// shaped straight from the font's glyph table and kept as a run of glyphs
// (layout is null). Everything else (texts that wrap, need another font or
// more than a glyph table to shape) is laid out by Pango.
struct TextBlock {
    PangoLayout* layout = nullptr;
    double width = 0;       // the box width the text was laid out in
    double height = 0;      // of all its lines
    bool overflows = false; // a line is still wider than the box (a glyph wider than it)
    // The run of glyphs of a one-line text: in TextSetter's store of the
    // current page, placed from the box's left side and baseline.
    int32_t font = -1;
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    double xOffset = 0; // of the line in the box (its alignment)
    double baseline = 0;
    // Pango blocks: how far the text is moved down in its box so that marks
    // drawn above the line stay inside it, and whether a character has no
    // glyph in any font.
    double top = 0;
    double left = 0; // and moved right, so that ink left of the line's start stays in
    bool missingGlyphs = false;
    double lineWidth = 0; // of the widest line, as set
};

// Lays texts out and draws them into a PdfDocument. A text laid out once
// in a given box and style is kept and reused (a report repeats its header on
// every page, and the same senders and recipients on many rows); the store of
// kept layouts is emptied between pages once it holds more than a bound, and
// glyph runs last one page, so memory does not grow with the page count.
class TextSetter {
  public:
    // family: a Pango family list such as "Liberation Sans, DejaVu Sans".
    // out: where flush draws; null to measure only.
    TextSetter(PdfDocument* out, const char* family);
    ~TextSetter();
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;

    // Called between pages: no block laid out before is used after it.
    void startPage();

    // Shows the texts drawn since the last call, in the order drawn (the
    // order text is copied out of the PDF in), the glyph runs that follow
    // each other in one font with one show. Called before a sheet ends;
    // leaves no current path.
    void flush();

    // Lays out UTF-8 text in a box width wide.
    TextBlock layOut(std::string_view text, double width, double sizePt, bool bold,
                     TextAlign align);

    // The height layOut would give, keeping nothing for drawing.
    double height(std::string_view text, double width, double sizePt, bool bold, TextAlign align);

    // The width of text set on one line, unwrapped.
    double naturalWidth(std::string_view text, double sizePt, bool bold);

    // The height of one line of text at that size (a blank row's line).
    double lineHeight(double sizePt, bool bold);

    // Draws block with the top left corner of its box at (x, y), at the next
    // flush (the block must stay valid until then: within the page).
    void draw(const TextBlock& block, double x, double y);

    // Opens and closes a structure element of the tagged PDF ("Table", "TR",
    // "TD", "P"…) around the texts drawn between, at the next flush. name
    // must outlive the flush (a string literal).
    void beginTag(const char* name);
    void endTag(const char* name);

    // The characters no installed font could show, over every text laid
    // out (the first kMissingKept of them), and how many texts laid out had
    // such a character, out of how many.
    const std::set<uint32_t>& missingCharacters() const { return missing_; }
    int textsWithMissingGlyphs() const { return textsWithMissing_; }
    int textsLaidOut() const { return textsLaidOut_; }
    static constexpr std::size_t kMissingKept = 1000;

    // One-line texts of characters below this are shaped from the font's
    // glyph table; the combining marks and the scripts that need more start
    // here.
    static constexpr unsigned kPlainLatinEnd = 0x300;

  private:
    static constexpr std::size_t kKeptLayouts = 2048;

    // A character's glyph in a LineFont, looked up once. index 0: the font
    // lacks it.
    struct CharGlyph {
        bool looked = false;
        unsigned long index = 0;
        double advance = 0, xBearing = 0, yBearing = 0, width = 0, height = 0;
    };
    // A one-line text shaped in a LineFont: its glyphs from the start of
    // the line, its advance and its ink's bounds.
    struct ShapedLine {
        struct Glyph {
            uint32_t index;
            double x;
            uint32_t text, textLength; // the characters it stands for, in the text
        };
        bool valid = false;
        std::vector<Glyph> glyphs;
        double advance = 0;
        bool inked = false;
        double inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;
    };
    // Looked up by string_view: no string made for a word already shaped.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // How shaping two characters together moves them from where each
    // stands alone (kerning), in points.
    struct PairDelta {
        bool looked = false;
        bool valid = false;
        double offsetA = 0, advanceA = 0, offsetB = 0, advanceB = 0;
    };
    // The font a one-line Latin text is drawn in at one size: the first
    // font of the family list, as Pango picks it.
    struct LineFont {
        int sizeUnits = 0;
        bool bold = false;
        PangoFont* pangoFont = nullptr;
        cairo_scaled_font_t* scaled = nullptr; // owned by pangoFont
        hb_font_t* hbFont = nullptr;           // owned by pangoFont
        double hbScale = 0;                    // HarfBuzz units to points
        int32_t pdfFont = -2;                  // in out_'s fonts; -2: not added yet
        double height = 0;                     // of one line
        double baseline = 0;
        std::vector<CharGlyph> chars; // by code point, below kPlainLatinEnd
        // Kerning across a blank: of each character with a blank after it,
        // and of a blank with each character after it (below kPlainLatinEnd).
        std::vector<PairDelta> beforeBlank, afterBlank;
        ShapedLine blank; // a blank alone
        // The words shaped in this font (texts without blanks).
        std::unordered_map<std::string, ShapedLine, TextHash, std::equal_to<>> words;
    };

    static constexpr std::size_t kShapedKept = 20000;

    PangoFontDescription* font(double sizePt, bool bold);
    const ShapedLine* shapeLine(LineFont& f, int32_t font, std::string_view text);
    void shapeLatin(LineFont& f, std::string_view text); // into buffer_
    bool shapeRun(LineFont& f, std::string_view text, ShapedLine& line);
    bool composeLine(LineFont& f, int32_t font, std::string_view text, ShapedLine& line);
    const PairDelta* pairDelta(LineFont& f, unsigned a, unsigned b);
    PairDelta shapePair(LineFont& f, unsigned a, unsigned b);
    bool plainLatin(LineFont& f, std::string_view text);
    void forget();
    int32_t lineFont(double sizePt, bool bold);
    const CharGlyph& charGlyph(LineFont& f, unsigned code);
    // forDrawing: the glyphs are kept in glyphs_ for draw (else only measured).
    bool layOutLine(std::string_view text, double width, double sizePt, bool bold, TextAlign align,
                    TextBlock& block, bool forDrawing = true);

    int32_t pdfFont(LineFont& f);
    void showLayout(PangoLayout* layout, double x, double y);
    void noteMissing(PangoLayout* layout, TextBlock& block);
    bool drawable(PangoFont* font);

    PdfDocument* out_;
    PangoContext* context_ = nullptr;
    PangoFontDescription* regular_ = nullptr;
    PangoFontDescription* bold_ = nullptr;
    PangoAttrList* attributes_ = nullptr;
    std::unordered_map<std::string, TextBlock> kept_;
    std::string key_;
    std::string scratch_;
    // A text waiting for flush: a Pango block, or glyphs of queuedGlyphs_.
    struct Queued {
        PangoLayout* layout;
        bool missingGlyphs;
        const char* tag; // a structure tag to open (begin) or close
        double x, y;
        int32_t font;
        std::size_t end; // of its glyphs in queuedGlyphs_
        bool begin = false;
    };
    // Characters of the texts of the current page, which the glyphs of
    // glyphs_ and queuedGlyphs_ stand for.
    std::string glyphText_;

    std::vector<LineFont> lineFonts_;
    hb_buffer_t* buffer_ = nullptr;
    std::vector<cairo_glyph_t> shapeScratch_;
    ShapedLine unkept_;          // the last line composed of kept words
    std::vector<Queued> queued_; // in the order drawn, which is the reading order
    std::vector<PlacedGlyph> queuedGlyphs_;
    std::vector<PlacedGlyph> glyphs_; // the glyph runs of the current page
    std::vector<PlacedGlyph> runGlyphs_;
    std::unordered_map<hb_face_t*, bool> drawableFaces_;

    std::set<uint32_t> missing_;
    int textsWithMissing_ = 0;
    int textsLaidOut_ = 0;
};

} // namespace corvane::pdf
